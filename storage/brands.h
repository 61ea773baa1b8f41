#pragma once

// The customer builds the client tells apart. A build's brand is the token
// that "default.ini" names; LocalConfig::applyBrandDefaults sets the brand
// flag of a known token at start-up (at most one), and the predicates below
// read that flag. The tokens are spelt here and nowhere else: code asks a
// predicate, or passes a token constant where a table lists brands.
//
// A brand that the code uses for one evident thing is named after it (its
// look, the setting it offers); a brand used for many unrelated things keeps
// a neutral name after its token.
namespace Brands {

namespace token {
// Looks: the accent colours the pages and dialogs take.
constexpr char darkStyle[] = "BRAND_200";   // dark pages, also 64 cruise points and alarm recordings by download
constexpr char greyStyle[] = "BRAND_010";   // grey pages, also the four device log alarm types
constexpr char orangeStyle[] = "BRAND_206"; // light pages with an orange accent
constexpr char greenStyle[] = "BRAND_166";  // light pages with a green accent
constexpr char greenStylePartner[] = "BRAND_281"; // shares greenStyle's colours
constexpr char redStyle[] = "BRAND_214";    // red accent

// One evident use each.
constexpr char orangeEmapBorder[] = "BRAND_061";   // the e-map video's selected border is orange
constexpr char fixedProductTitle[] = "BRAND_096";  // the about box shows a fixed product title
constexpr char greyRecordSchedule[] = "BRAND_168"; // the local recording schedule stands on grey
constexpr char autoSwitchStreamChoice[] = "BRAND_002"; // general settings offer the stream auto-switch box
constexpr char autoLiveChoice[] = "BRAND_222";     // general settings offer the auto-live box
constexpr char subStreamChoice[] = "BRAND_403";    // general settings offer the sub-stream box
constexpr char ownProductLabel[] = "BRAND_263";    // the login page's product label has its own text
constexpr char noLiveViewStatus[] = "Brand068";    // live view status is off and its box hidden
constexpr char withoutFlag[] = "BRAND_402";        // known, but sets no flag and ends the brand list

// OEM types of the device searches (DeviceBrandConfig::oemTypeWords).
constexpr char oem124[] = "BRAND_124";
constexpr char oem127[] = "BRAND_127";
constexpr char oem232[] = "BRAND_232";
constexpr char oem242[] = "BRAND_242";
constexpr char oem902[] = "BRAND_902";

// Builds whose checks serve many unrelated things.
constexpr char customer001[] = "BRAND_001";
constexpr char customer003[] = "BRAND_003";
constexpr char customer006[] = "BRAND_006";
constexpr char customer020[] = "BRAND_020";
constexpr char customer074[] = "BRAND_074";
constexpr char customer080[] = "BRAND_080";
constexpr char customer088[] = "BRAND_088";
constexpr char customer100[] = "BRAND_100";
constexpr char customer102[] = "BRAND_102";
constexpr char customer104[] = "BRAND_104";
constexpr char customer148[] = "BRAND_148";
constexpr char customer176[] = "BRAND_176";
constexpr char customer189[] = "BRAND_189";
constexpr char customer190[] = "BRAND_190";
constexpr char customer195[] = "BRAND_195";
constexpr char customer207[] = "BRAND_207";
constexpr char customer250[] = "BRAND_250";
constexpr char customer282[] = "BRAND_282";
constexpr char customer413[] = "BRAND_413";

// Every token that has a brand flag, in the order start-up compares them.
inline constexpr const char *known[] = {
    "BRAND_034", "BRAND_001", "BRAND_020", "BRAND_250", "BRAND_008", "BRAND_215", "BRAND_401",
    "BRAND_219", "BRAND_100", "BRAND_220", "BRAND_003", "BRAND_041", "BRAND_055", "BRAND_223",
    "BRAND_062", "BRAND_222", "BRAND_061", "BRAND_225", "BRAND_096", "BRAND_402", "BRAND_403",
    "BRAND_040", "BRAND_226", "Brand068",  "BRAND_227", "BRAND_091", "BRAND_405", "BRAND_406",
    "BRAND_117", "BRAND_031", "BRAND_217", "BRAND_089", "BRAND_232", "BRAND_070", "BRAND_080",
    "BRAND_081", "BRAND_088", "BRAND_074", "BRAND_099", "BRAND_407", "BRAND_006", "BRAND_002",
    "BRAND_408", "BRAND_104", "BRAND_066", "BRAND_114", "BRAND_083", "BRAND_097", "BRAND_119",
    "BRAND_124", "BRAND_016", "BRAND_102", "BRAND_409", "BRAND_410", "BRAND_229", "BRAND_118",
    "BRAND_127", "BRAND_153", "BRAND_122", "BRAND_116", "BRAND_011", "BRAND_010", "BRAND_411",
    "BRAND_168", "BRAND_166", "BRAND_412", "BRAND_059", "BRAND_182", "BRAND_148", "BRAND_164",
    "BRAND_189", "BRAND_214", "BRAND_195", "BRAND_176", "BRAND_200", "BRAND_413", "BRAND_190",
    "BRAND_277", "BRAND_414", "BRAND_415", "BRAND_206", "BRAND_281", "BRAND_193", "BRAND_207",
    "BRAND_196", "BRAND_417", "BRAND_418", "BRAND_282", "BRAND_242", "BRAND_420",
};

// The brands that offer fisheye views.
inline constexpr const char *fisheye[] = {
    "BRAND_020", "BRAND_100", "BRAND_220", "BRAND_003", "BRAND_061", "BRAND_403", "BRAND_226",
    "BRAND_117", "BRAND_074", "BRAND_002", "BRAND_104", "BRAND_066", "BRAND_102", "BRAND_410",
    "BRAND_010", "BRAND_166", "BRAND_059", "BRAND_164", "BRAND_214", "BRAND_200", "BRAND_413",
    "BRAND_190", "BRAND_277", "BRAND_414", "BRAND_415", "BRAND_206", "BRAND_281", "BRAND_193",
    "BRAND_207", "BRAND_196", "BRAND_418",
};
} // namespace token

// True when the build's brand flag is the given token's.
bool flagged(const char *token);

inline bool darkStyle() { return flagged(token::darkStyle); }
inline bool greyStyle() { return flagged(token::greyStyle); }
inline bool orangeStyle() { return flagged(token::orangeStyle); }
inline bool greenStyle() { return flagged(token::greenStyle); }
inline bool greenStylePartner() { return flagged(token::greenStylePartner); }
inline bool redStyle() { return flagged(token::redStyle); }
// The green look, of the green brand or of its partner.
inline bool greenColours() { return greenStyle() || greenStylePartner(); }

inline bool orangeEmapBorder() { return flagged(token::orangeEmapBorder); }
inline bool fixedProductTitle() { return flagged(token::fixedProductTitle); }
inline bool greyRecordSchedule() { return flagged(token::greyRecordSchedule); }
inline bool autoSwitchStreamChoice() { return flagged(token::autoSwitchStreamChoice); }
inline bool autoLiveChoice() { return flagged(token::autoLiveChoice); }
inline bool subStreamChoice() { return flagged(token::subStreamChoice); }
inline bool ownProductLabel() { return flagged(token::ownProductLabel); }
inline bool noLiveViewStatus() { return flagged(token::noLiveViewStatus); }

inline bool oem124() { return flagged(token::oem124); }
inline bool oem127() { return flagged(token::oem127); }
inline bool oem232() { return flagged(token::oem232); }
inline bool oem242() { return flagged(token::oem242); }

inline bool customer001() { return flagged(token::customer001); }
inline bool customer003() { return flagged(token::customer003); }
inline bool customer006() { return flagged(token::customer006); }
inline bool customer020() { return flagged(token::customer020); }
inline bool customer080() { return flagged(token::customer080); }
inline bool customer088() { return flagged(token::customer088); }
inline bool customer100() { return flagged(token::customer100); }
inline bool customer102() { return flagged(token::customer102); }
inline bool customer104() { return flagged(token::customer104); }
inline bool customer148() { return flagged(token::customer148); }
inline bool customer207() { return flagged(token::customer207); }
inline bool customer413() { return flagged(token::customer413); }
// Two builds that share a look, the hidden product label and the empty
// factory password.
inline bool customer195or176() { return flagged(token::customer195) || flagged(token::customer176); }
// The builds whose splash and closing screens show the skin's SVG logo.
inline bool svgLogo()
{
    return flagged(token::customer020) || flagged(token::orangeStyle) || flagged(token::customer207)
        || flagged(token::customer104) || flagged(token::customer250) || flagged(token::customer282);
}

} // namespace Brands
