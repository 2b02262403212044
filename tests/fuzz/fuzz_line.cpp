// One line through the splitter, every field through EvalArg, and the END_IF
// matching of the line's pieces taken as a script.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ScriptError.h"
#include "engine/LineSplit.h"
#include "engine/Values.h"
#include "platform/fake/FakePlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    // Built once and shared by every input; the clearCalls at the end keeps its record of calls
    // from growing between runs.
    static mrv::FakePlatform platform;
    mrv::Values values(platform);
    const mrv::SplitResult split = mrv::SplitLine(line);
    for (const std::string& field : split.fields) {
        // A field that cannot be evaluated throws ScriptError, which is swallowed so the remaining
        // fields are still tried.
        try {
            values.EvalArg(field);
        } catch (const mrv::ScriptError&) {
        }
        int32_t v;
        mrv::StrToInt(field, v);
    }
    std::vector<std::string> pieces;
    size_t start = 0;
    // Runs to i == line.size() so the text after the last ';' is kept; "a;b" gives "a" and "b",
    // and ";" gives two empty pieces.
    for (size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == ';') {
            pieces.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    const mrv::LineStore store(pieces);
    mrv::IfBlocks blocks(store);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const int32_t end = blocks.endOf(store, i);
        // A negative result means no match; any other must lie after piece i and inside the
        // script.
        if (end >= 0 && (static_cast<size_t>(end) <= i || static_cast<size_t>(end) >= pieces.size())) __builtin_trap();
    }
    platform.clearCalls();
    return 0;
}
