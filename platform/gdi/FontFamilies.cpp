/*
 * Asks Fontconfig for the scalable faces it knows and folds them into one entry per family.
 * FamilyOf chooses the name a face is filed under, and IsTrueTypeFormat judges its format. A
 * std::map merges faces that share a name and also gives the byte-wise order of the result. If
 * Fontconfig cannot supply a pattern, object set or font set, the list is empty.
 */
#include "platform/gdi/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

bool IsTrueTypeFormat(const std::string& format)
{
    return format == "TrueType" || format == "CFF";
}

// A face may carry its family in several languages: the English one is the name layouts store.
std::string FamilyOf(FcPattern* face)
{
    FcChar8* family = nullptr;
    // Names and their languages are parallel lists, so index i pairs them; the loop ends once i
    // passes the last name.
    for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        FcChar8* lang = nullptr;
        if (FcPatternGetString(face, FC_FAMILYLANG, i, &lang) == FcResultMatch &&
            std::string(reinterpret_cast<const char*>(lang)) == "en")
            return reinterpret_cast<const char*>(family);
    }
    if (FcPatternGetString(face, FC_FAMILY, 0, &family) == FcResultMatch)
        return reinterpret_cast<const char*>(family);
    return {};
}

} // namespace

std::vector<FontFamily> EnumScalableFontFamilies()
{
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    // Listed faces carry only the properties named here, so whatever FamilyOf or the format check
    // reads must be in this set.
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FONTFORMAT, nullptr), FcObjectSetDestroy);
    if (!pattern || !objects) return {};
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> faces(
        FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
    if (!faces) return {};

    std::map<std::string, bool> trueTypeByName;
    for (int i = 0; i < faces->nfont; ++i) {
        const std::string name = FamilyOf(faces->fonts[i]);
        if (name.empty()) continue;
        FcChar8* format = nullptr;
        const bool trueType =
            FcPatternGetString(faces->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch &&
            IsTrueTypeFormat(reinterpret_cast<const char*>(format));
        // A new name starts at false, and the OR keeps an earlier true, so the order of the faces
        // does not matter.
        trueTypeByName[name] = trueTypeByName[name] || trueType;
    }
    std::vector<FontFamily> families;
    for (const auto& [name, trueType] : trueTypeByName)
        families.push_back({name, trueType});
    return families;
}
