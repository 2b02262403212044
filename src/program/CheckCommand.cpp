#include "program/CheckCommand.h"

#include <ostream>

#include "core/QuoteText.h"
#include "core/ScriptFile.h"
#include "engine/Checker.h"
#include "platform/Cp1251.h"

namespace mrv {
namespace {

// Past this many findings a file is surely no script: the rest are counted, not listed.
constexpr size_t kMaxListed = 200;

// A file name before ":LINE:", as compilers print it; a name with control bytes
// (which would reach the terminal) is quoted instead.
std::string fileLabel(const std::string& file) {
    for (unsigned char c : file)
        if (c < 0x20 || c == 0x7F) return QuoteText(file);
    return file;
}

}  // namespace

int RunCheck(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    bool errors = false, unreadable = false;
    for (const std::string& file : files) {
        LineStore lines;
        if (std::string why; !ReadScriptFile(file, lines, &why)) {
            err << "morvane: cannot read " << QuoteText(file) << ": " << why << '\n';
            unreadable = true;
            continue;
        }
        const std::string label = fileLabel(file);
        if (lines.bytes().find('\0') != std::string_view::npos) {
            out << FormatFinding(label, {0, Finding::Error, "binary data (NUL bytes): not a script"}) << '\n';
            errors = true;
            continue;
        }
        lines.stripSpaces();
        const std::vector<Finding> findings = CheckLines(lines);
        size_t listed = 0;
        for (const Finding& f : findings) {
            errors = errors || f.severity == Finding::Error;
            // The file name as given; the message may quote the script's Windows-1251 text.
            if (listed++ < kMaxListed) out << label << cp1251::toUtf8(FormatFinding("", f)) << '\n';
        }
        if (findings.size() > kMaxListed)
            out << label << ": note: " << findings.size() - kMaxListed << " more findings not listed\n";
    }
    out << std::flush;
    if (unreadable) return 2;
    return errors ? 1 : 0;
}

}  // namespace mrv
