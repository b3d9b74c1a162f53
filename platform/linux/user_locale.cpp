#include "platform/user_locale.h"

#include <cstdlib>
#include <string>

namespace Orvane {
namespace {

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
};

}  // namespace

int LanguageIdFromLocale(std::string_view locale) {
  // Drop ".codeset" and "@modifier".
  size_t end = locale.find_first_of(".@");
  std::string name(locale.substr(0, end));
  if (name.empty() || name == "C" || name == "POSIX") return 1033;
  size_t underscore = name.find('_');
  std::string language = name.substr(0, underscore);
  if (language == "en") return 1033;
  for (const LocaleId& entry : kLocales)
    if (name == entry.name) return entry.id;
  for (const LocaleId& entry : kLocales) {
    std::string_view n(entry.name);
    if (n.substr(0, n.find('_')) == language) return entry.id;
  }
  return 1033;
}

int UserDefaultUILanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(var);
    if (value && *value) return LanguageIdFromLocale(value);
  }
  return 1033;
}

}  // namespace Orvane
