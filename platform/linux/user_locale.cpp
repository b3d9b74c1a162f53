/*
 * Maps a POSIX locale name to a numeric language id through a table of language or
 * language_TERRITORY names, and picks the user's interface language from the environment.
 * LanguageIdFromLocale strips the codeset and modifier, tries an exact match, then the first entry
 * of the same language. If neither matches, it falls back to the id that English and the C locale
 * get. UserDefaultUILanguage takes the first set locale variable, and LANGUAGE's first entry
 * overrides it unless the locale is the plain C one.
 */
#include "platform/user_locale.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Orvane {
namespace {

// name is compared whole for an exact match and up to its first underscore for a language match.
struct LocaleId {
  const char* name;  // language, or language_TERRITORY
  int id;
};

// The first entry of each language is its default when the territory is unknown.
constexpr LocaleId kLocales[] = {
    {"zh_CN", 2052}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_SG", 4100}, {"zh_MO", 5124},
    {"pt_BR", 1046}, {"pt_PT", 2070}, {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079},
    {"de_LU", 4103}, {"de_LI", 5127}, {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084},
    {"fr_CH", 4108}, {"fr_LU", 5132}, {"es_ES", 3082}, {"es_MX", 2058}, {"es_AR", 11274},
    {"es_CO", 9226}, {"es_CL", 13322}, {"es_US", 21514}, {"it_IT", 1040}, {"it_CH", 2064},
    {"nl_NL", 1043}, {"nl_BE", 2067}, {"sv_SE", 1053}, {"sv_FI", 2077}, {"ja_JP", 1041},
    {"ko_KR", 1042}, {"ru_RU", 1049}, {"uk_UA", 1058}, {"pl_PL", 1045}, {"cs_CZ", 1029},
    {"sk_SK", 1051}, {"hu_HU", 1038}, {"ro_RO", 1048}, {"bg_BG", 1026}, {"el_GR", 1032},
    {"tr_TR", 1055}, {"he_IL", 1037}, {"ar_SA", 1025}, {"ar_EG", 3073}, {"fa_IR", 1065},
    {"hi_IN", 1081}, {"th_TH", 1054}, {"vi_VN", 1066}, {"id_ID", 1057}, {"ms_MY", 1086},
    {"da_DK", 1030}, {"nb_NO", 1044}, {"nn_NO", 2068}, {"fi_FI", 1035}, {"et_EE", 1061},
    {"lv_LV", 1062}, {"lt_LT", 1063}, {"sl_SI", 1060}, {"hr_HR", 1050}, {"sr_RS", 9242},
    {"ca_ES", 1027}, {"eu_ES", 1069}, {"gl_ES", 1110}, {"is_IS", 1039}, {"ga_IE", 2108},
    {"af_ZA", 1078}, {"sq_AL", 1052}, {"hy_AM", 1067}, {"ka_GE", 1079}, {"kk_KZ", 1087},
    {"bn_BD", 2117}, {"ta_IN", 1097}, {"ur_PK", 1056}, {"fil_PH", 1124}, {"mk_MK", 1071},
    {"be_BY", 1059}, {"az_AZ", 1068}, {"cy_GB", 1106}, {"mn_MN", 1104}, {"ml_IN", 1100},
    {"te_IN", 1098}, {"kn_IN", 1099}, {"mr_IN", 1102}, {"gu_IN", 1095}, {"pa_IN", 1094},
    {"ne_NP", 1121}, {"si_LK", 1115}, {"km_KH", 1107}, {"lo_LA", 1108}, {"my_MM", 1109},
    {"sw_KE", 1089}, {"am_ET", 1118}, {"uz_UZ", 1091}, {"tg_TJ", 1064}, {"ky_KG", 1088},
    {"tk_TM", 1090}, {"mt_MT", 1082}, {"lb_LU", 1134}, {"fo_FO", 1080}, {"zu_ZA", 1077},
    {"xh_ZA", 1076}, {"ps_AF", 1123}, {"or_IN", 1096}, {"as_IN", 1101}, {"tt_RU", 1092},
    {"fy_NL", 1122}, {"mi_NZ", 1153}, {"bs_BA", 5146},
};

}  // namespace

int LanguageIdFromLocale(std::string_view locale) {
  // Drop ".codeset" and "@modifier".
  size_t end = locale.find_first_of(".@");
  // Without '.' or '@', end is npos and the whole string is kept: "de_AT.UTF-8@euro" becomes
  // "de_AT".
  std::string name(locale.substr(0, end));
  if (name.empty() || name == "C" || name == "POSIX") return 1033;
  size_t underscore = name.find('_');
  // A name without an underscore is taken whole as the language: "fil" stays "fil".
  std::string language = name.substr(0, underscore);
  // Every English locale returns here without reaching the table, which has no en entry.
  if (language == "en") return 1033;
  // "pt_PT" matches exactly and gives 2070.
  for (const LocaleId& entry : kLocales)
    if (name == entry.name) return entry.id;
  // "pt_AO" has no entry, so the first pt entry, pt_BR, gives 1046; "de" alone gives 1031.
  for (const LocaleId& entry : kLocales) {
    std::string_view n(entry.name);
    if (n.substr(0, n.find('_')) == language) return entry.id;
  }
  return 1033;
}

int UserDefaultUILanguage() {
  std::string locale;
  // Earlier variables win, and an empty value counts as unset.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(var);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // Desktops name the language of messages in LANGUAGE ("zh_CN:en"), ahead of
  // the locale, unless the locale is the plain C one.
  int id = LanguageIdFromLocale(locale);
  // "C.UTF-8" also counts as plain, because the prefix test catches the C locale with a codeset.
  bool plain = locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
  const char* language = getenv("LANGUAGE");
  if (plain || !language) return id;
  std::string_view list(language);
  while (!list.empty()) {
    // "zh_CN:en" yields "zh_CN" and returns 2052; an empty leading entry as in ":de" is skipped.
    std::string_view first = list.substr(0, list.find(':'));
    // An unrecognised first entry returns the fallback id and does not go on to the next entry.
    if (!first.empty()) return LanguageIdFromLocale(first);
    // Only an empty entry reaches this line, so each round removes a single ':'.
    list.remove_prefix(std::min(list.size(), first.size() + 1));
  }
  // Reached when LANGUAGE holds only separators, such as "::".
  return id;
}

}  // namespace Orvane
