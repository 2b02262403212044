#pragma once
// config.ini: sections of key=value lines. Writing keeps every other line of
// the file (other keys, sections, comments) as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ConfigKeys.h"

namespace mrv {

// No config.ini comes near this size: a larger file is not read (its settings
// take their defaults, as for a missing file) and is never written over.
constexpr size_t kMaxIniBytes = 64u << 10;

// "5", "-3", "0x1F", "$1F" -> value; anything else -> false.
bool ParseIniInteger(const std::string& text, int32_t& out);

class IniFile : public ConfigKeys {
public:
    IniFile() = default;
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    // Reads the file; a missing file reads as empty and returns false. A UTF-8
    // byte-order mark at the start is skipped (and kept when saving). A file
    // larger than kMaxIniBytes reads as missing too; the first time a path is
    // found so in a process, standard error says so.
    bool load();
    // Writes the whole file through a temporary file and a rename; refused
    // for a file that load() found too large.
    bool save(std::string* error = nullptr) const;

    // Section and key names are matched without regard to case; a value in
    // quotes ("600" or '600') reads without them.
    bool has(const std::string& section, const std::string& key) const;
    std::string readString(const std::string& section, const std::string& key, const std::string& def) const override;
    int32_t readInteger(const std::string& section, const std::string& key, int32_t def) const override;
    void writeString(const std::string& section, const std::string& key, const std::string& value) override;
    void writeInteger(const std::string& section, const std::string& key, int32_t value) override;

    const std::string& path() const { return path_; }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    // Index of the value line, or -1; sectionEnd gets the index after the
    // section's last key line (-1 when the section is missing).
    long find(const std::string& section, const std::string& key, long* sectionEnd = nullptr) const;
    void index() const;
    // "section" or "section\nkey", in lower case: the index's names.
    static std::string lowered(const std::string& section, const std::string* key = nullptr);

    std::string path_;
    std::vector<std::string> lines_;
    bool bom_ = false;        // the file began with a UTF-8 byte-order mark
    bool oversized_ = false;  // the file was larger than kMaxIniBytes
    // Where each key's line is, and each section's end; remade after a load or a write.
    mutable bool indexed_ = false;
    mutable std::unordered_map<std::string, long> keys_, sectionEnds_;
};

}  // namespace mrv
