#include "platform/linux/uinput_device.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Orvane {
namespace {

bool TestBit(const std::vector<unsigned long>& bits, size_t bit) {
  constexpr size_t kPerLong = sizeof(unsigned long) * 8;
  return bit / kPerLong < bits.size() && (bits[bit / kPerLong] >> (bit % kPerLong)) & 1UL;
}

std::vector<unsigned long> ReadBits(int fd, unsigned type, size_t max) {
  constexpr size_t kPerLong = sizeof(unsigned long) * 8;
  std::vector<unsigned long> bits(max / kPerLong + 1, 0);
  if (ioctl(fd, EVIOCGBIT(type, bits.size() * sizeof(unsigned long)), bits.data()) < 0) bits.assign(bits.size(), 0);
  return bits;
}

std::vector<uint16_t> SetBits(const std::vector<unsigned long>& bits, size_t max) {
  std::vector<uint16_t> out;
  for (size_t bit = 0; bit <= max; ++bit)
    if (TestBit(bits, bit)) out.push_back(static_cast<uint16_t>(bit));
  return out;
}

bool Enable(int fd, unsigned long request, uint16_t value) { return ioctl(fd, request, static_cast<int>(value)) == 0; }

}  // namespace

std::unique_ptr<UinputDevice> UinputDevice::Create(const UinputSetup& setup, int* error) {
  int fd = open("/dev/uinput", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fd = open("/dev/input/uinput", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno;
    return nullptr;
  }
  bool ok = true;
  if (!setup.keys.empty()) {
    ok &= Enable(fd, UI_SET_EVBIT, EV_KEY);
    for (uint16_t key : setup.keys) ok &= Enable(fd, UI_SET_KEYBIT, key);
  }
  if (!setup.rels.empty()) {
    ok &= Enable(fd, UI_SET_EVBIT, EV_REL);
    for (uint16_t rel : setup.rels) ok &= Enable(fd, UI_SET_RELBIT, rel);
  }
  if (!setup.mscs.empty()) {
    ok &= Enable(fd, UI_SET_EVBIT, EV_MSC);
    for (uint16_t msc : setup.mscs) ok &= Enable(fd, UI_SET_MSCBIT, msc);
  }
  if (!setup.leds.empty()) {
    ok &= Enable(fd, UI_SET_EVBIT, EV_LED);
    for (uint16_t led : setup.leds) ok &= Enable(fd, UI_SET_LEDBIT, led);
  }
  if (!setup.abs.empty()) {
    ok &= Enable(fd, UI_SET_EVBIT, EV_ABS);
    for (const auto& [axis, info] : setup.abs) {
      ok &= Enable(fd, UI_SET_ABSBIT, axis);
      uinput_abs_setup abs{};
      abs.code = axis;
      abs.absinfo = info;
      ok &= ioctl(fd, UI_ABS_SETUP, &abs) == 0;
    }
  }
  for (uint16_t prop : setup.props) ok &= Enable(fd, UI_SET_PROPBIT, prop);
  if (setup.repeat) ok &= Enable(fd, UI_SET_EVBIT, EV_REP);

  uinput_setup usetup{};
  usetup.id.bustype = setup.bustype;
  usetup.id.vendor = setup.vendor;
  usetup.id.product = setup.product;
  usetup.id.version = setup.version;
  std::strncpy(usetup.name, setup.name.c_str(), UINPUT_MAX_NAME_SIZE - 1);
  if (ok && !setup.phys.empty()) ok = ioctl(fd, UI_SET_PHYS, setup.phys.c_str()) == 0;
  if (ok) ok = ioctl(fd, UI_DEV_SETUP, &usetup) == 0 && ioctl(fd, UI_DEV_CREATE) == 0;
  if (!ok) {
    if (error) *error = errno;
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<UinputDevice>(new UinputDevice(fd));
}

UinputDevice::~UinputDevice() {
  // Destroying the device makes the kernel release whatever it still holds.
  ioctl(fd_, UI_DEV_DESTROY);
  close(fd_);
}

void UinputDevice::Emit(const EvdevEvent& event) {
  input_event out{};
  out.type = event.type;
  out.code = event.code;
  out.value = event.value;
  // A full kernel buffer loses the event; there is nobody to tell.
  ssize_t written;
  do {
    written = write(fd_, &out, sizeof out);
  } while (written < 0 && errno == EINTR);
}

UinputSetup DescribeEvdevNode(int fd) {
  UinputSetup setup;
  char name[UINPUT_MAX_NAME_SIZE] = {};
  if (ioctl(fd, EVIOCGNAME(sizeof name - 1), name) < 0) name[0] = 0;
  setup.name = name;
  input_id id{};
  if (ioctl(fd, EVIOCGID, &id) == 0) {
    setup.bustype = id.bustype;
    setup.vendor = id.vendor;
    setup.product = id.product;
    setup.version = id.version;
  }
  std::vector<unsigned long> types = ReadBits(fd, 0, EV_MAX);
  if (TestBit(types, EV_KEY)) setup.keys = SetBits(ReadBits(fd, EV_KEY, KEY_MAX), KEY_MAX);
  if (TestBit(types, EV_REL)) setup.rels = SetBits(ReadBits(fd, EV_REL, REL_MAX), REL_MAX);
  if (TestBit(types, EV_MSC)) setup.mscs = SetBits(ReadBits(fd, EV_MSC, MSC_MAX), MSC_MAX);
  if (TestBit(types, EV_LED)) setup.leds = SetBits(ReadBits(fd, EV_LED, LED_MAX), LED_MAX);
  if (TestBit(types, EV_ABS)) {
    for (uint16_t axis : SetBits(ReadBits(fd, EV_ABS, ABS_MAX), ABS_MAX)) {
      input_absinfo info{};
      if (ioctl(fd, EVIOCGABS(axis), &info) == 0) setup.abs.emplace_back(axis, info);
    }
  }
  std::vector<unsigned long> props(INPUT_PROP_MAX / (sizeof(unsigned long) * 8) + 1, 0);
  if (ioctl(fd, EVIOCGPROP(props.size() * sizeof(unsigned long)), props.data()) >= 0)
    setup.props = SetBits(props, INPUT_PROP_MAX);
  return setup;
}

}  // namespace Orvane
