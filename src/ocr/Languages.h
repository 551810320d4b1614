#pragma once
// The recogniser's languages: which are installed (one traineddata file each in the
// recogniser's data folder, from the tesseract-ocr-LANG packages) and whether a choice
// such as "eng+deu" can be used.

#include <string>
#include <vector>

namespace ocr {

// The language recognition uses when none is chosen.
inline constexpr const char* kDefaultLanguages = "eng";

// The recogniser's data folder: $TESSDATA_PREFIX when set, else the folder the installed
// packages use. Never fails; the folder may be missing.
std::string DataFolder();

// The languages installed in DataFolder(), sorted; the orientation and equation models
// (osd, equ) are no languages and are left out. Empty when the folder is missing.
std::vector<std::string> InstalledLanguages();

// The codes of a choice "eng+deu" in order; empty when the choice is empty or a code is
// not a plain language code (letters, digits and underscores, as in "chi_sim").
std::vector<std::string> SplitLanguages(const std::string& choice);

// The codes of `choice` that are not installed, in order; the whole choice when it is not
// well formed. Empty when every language can be used.
std::vector<std::string> MissingLanguages(const std::string& choice);

}  // namespace ocr
