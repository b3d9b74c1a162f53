// A process killed outright while it writes to the store: the database opens
// afterwards, whole, with every change the killed process saw committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "store/config_database.h"
#include "store/profile_store.h"
#include "store/store_records.h"
#include "store_fixture.h"

namespace Orvane::Test {
namespace {

// A child process adds profiles in a loop and sends each id through a pipe as soon as AddProfile
// returns. The parent takes 300 ids, kills the child, reopens the database, and checks both its
// integrity and that every received id is present.
TEST(StoreCrash, AWriterKilledMidWayLeavesEveryCommittedProfileAndAWholeDatabase) {
  TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  // The singleton is closed before fork, so neither process inherits an open connection.
  ConfigDatabase::Instance().Close();
  int ids[2];
  ASSERT_EQ(pipe(ids), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // The child: profiles one after another, each id told once its insert returned.
    close(ids[0]);
    // Exit codes 2 and 3 tell an open failure apart from a failed insert or pipe write. _exit
    // leaves without running the child's atexit handlers or static destructors.
    if (!ConfigDatabase::Instance().OpenForModel(folder.DataFolder(), u"Crash")) _exit(2);
    for (int n = 0;; ++n) {
      const int64_t id = AddProfile(u"Kept " + Velum::ToU16(n));
      if (id <= 0 || write(ids[1], &id, sizeof id) != sizeof id) _exit(3);
    }
  }
  close(ids[1]);
  std::vector<int64_t> committed;
  int64_t id = 0;
  while (committed.size() < 300 && read(ids[0], &id, sizeof id) == sizeof id) committed.push_back(id);
  kill(writer, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  close(ids[0]);
  // A signalled status shows the kill stopped the child, not an exit of its own.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;
  ASSERT_EQ(committed.size(), 300u);

  ASSERT_TRUE(ConfigDatabase::Instance().OpenForModel(folder.DataFolder(), u"Crash"));
  {
    ConfigDatabase& db = ConfigDatabase::Instance();
    auto lock = db.Lock();
    SQLiteStatement check;
    // integrity_check returns the single row "ok" when it finds no damage.
    db.Connection().Prepare(check, "PRAGMA integrity_check", -1);
    ASSERT_EQ(check.Step(), kSqliteRow);
    EXPECT_STREQ(check.ColumnText(0), "ok");
  }
  std::vector<ProfileRecord> profiles;
  ListProfiles(profiles);
  for (int64_t kept : committed) {
    EXPECT_TRUE(std::any_of(profiles.begin(), profiles.end(), [&](const ProfileRecord& p) { return p.profile == kept; }))
        << "profile " << kept << " was committed before the kill";
  }
  ConfigDatabase::Instance().Close();
}

}  // namespace
}  // namespace Orvane::Test
