#pragma once
// A lint of presentation packages: what XML schemas cannot check, and what makes an Office
// client offer to repair a file. It opens the archive itself (PackageArchive.h) and checks
//  - the archive: entries that read back to their sizes and CRC-32, no folder entries, no
//    two entries with one name;
//  - every part parses as XML (.xml, .rels) and has a content type (an Override, or a
//    Default for its extension), and every Override names a part that exists;
//  - every relationship has a unique id and, unless external, a target part that exists;
//    every r:id, r:embed, r:link (any attribute in the relationships namespace) of a part
//    names a relationship of that part;
//  - shape ids (cNvPr id) are unique within each part;
//  - numbers with a schema range are plain integers within it: spcPts, sz, indent, marL,
//    marR, off, ext, rot, path w/h, pt, ln w, alpha, sldSz, sldId; no guide formula
//    divides by a literal 0;
//  - every media part (ppt/media/) and every image/jpeg part is a JPEG: FF D8 first, FF D9
//    last, and a header libjpeg reads.

#include <filesystem>
#include <string>
#include <vector>

#include "PackageArchive.h"

namespace package_lint {

// The findings on `package`, each "part: what is wrong"; empty when the package is sound.
// Never fails.
std::vector<std::string> LintPackage(const CPackage& package);

// The findings on the .pptx at `path`, the archive's own included.
std::vector<std::string> LintPackage(const std::filesystem::path& path);

}  // namespace package_lint
