#pragma once
// The keys of config.ini as the layers above IniFile read and write them:
// integers and texts (Windows-1251 bytes) by section and key, names matched
// without regard to case. IniFile (program/) is the file itself.
#include <cstdint>
#include <string>

namespace mrv {

class ConfigKeys {
public:
    virtual ~ConfigKeys() = default;
    virtual std::string readString(const std::string& section, const std::string& key, const std::string& def) const = 0;
    // A decimal, "0x" or "$" hexadecimal value; anything else reads as def.
    virtual int32_t readInteger(const std::string& section, const std::string& key, int32_t def) const = 0;
    virtual void writeString(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual void writeInteger(const std::string& section, const std::string& key, int32_t value) = 0;
};

}  // namespace mrv
