#include "engine/CommandTable.h"

#include <string_view>
#include <unordered_map>

namespace mrv {

const CommandSpec* FindCommand(const std::string& keyword) {
    static const auto index = [] {
        std::unordered_map<std::string_view, const CommandSpec*> m;
        for (const CommandSpec& c : kCommandTable) m.emplace(c.keyword, &c);
        return m;
    }();
    auto it = index.find(std::string_view(keyword));
    return it == index.end() ? nullptr : it->second;
}

}  // namespace mrv
