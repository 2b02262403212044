/*
 * Keeps an INI file as its list of lines, so that saving leaves comments, order and unknown keys
 * as they were. Look-ups go through an index built lazily from the lines: lower-cased section plus
 * key to a line number, and section to the line after its last header or key. load resets all
 * state, every write marks the index stale, and save writes the lines back with the byte-order
 * mark if one was read. A file too large to read is marked oversized, and save refuses it.
 */
#include "program/IniFile.h"

#include <cctype>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>

#include "core/FilePath.h"
#include "core/QuoteText.h"
#include "core/TextLines.h"

namespace mrv {
namespace {

std::string trim(const std::string& s) {
    // Only spaces and tabs are stripped.
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// "[name]" -> name; false for other lines.
bool sectionName(const std::string& line, std::string& name) {
    std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    // Text after the first ']' is ignored and the name is trimmed: "[ hotkey ] x" gives "hotkey",
    // and "[]" gives an empty name.
    name = trim(t.substr(1, close - 1));
    return true;
}

bool keyOf(const std::string& line, std::string& key) {
    std::string t = trim(line);
    // Lines starting with ';' or '#' are comments; a key may be empty, as in "=x".
    if (t.empty() || t[0] == ';' || t[0] == '#') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = trim(t.substr(0, eq));
    return true;
}

bool largerThanAnIni(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), ec);
    // Any error from file_size, such as a missing file, counts as not oversized.
    return !ec && size > kMaxIniBytes;
}

// Once for each path in a process: the main window reads config.ini at every showing.
void warnOversized(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::lock_guard lock(mutex);
    // insert reports false for a path warned about already.
    if (!warned.insert(path).second) return;
    std::cerr << "morvane: " << QuoteText(path, 4096) << " is larger than " << kMaxIniBytes / 1024
              << " KB, which no config.ini is: its settings are not read and the file is left as it is\n";
}

}  // namespace

bool ParseIniInteger(const std::string& text, int32_t& out) {
    std::string t = trim(text);
    bool negative = false;
    size_t i = 0;
    // Accepts an optional sign, then a "0x", "0X" or "$" prefix for hex; no digits after these, as
    // in "-" or "0x", is a failure, and so is any space inside.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    bool hex = false;
    if (t.compare(i, 2, "0x") == 0 || t.compare(i, 2, "0X") == 0) {
        hex = true;
        i += 2;
    } else if (i < t.size() && t[i] == '$') {
        hex = true;
        ++i;
    }
    if (i >= t.size()) return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * (hex ? 16 : 10) + d;
        // Checked after each digit, so v stays far inside int64_t. The decimal limit is 2147483648
        // so that "-2147483648" passes here and "2147483648" fails at the INT32_MAX check.
        if (v > (hex ? 0xFFFFFFFFLL : 2147483648LL)) return false;
    }
    if (hex) {
        auto u = static_cast<uint32_t>(v);
        // Hex wraps to 32 bits: "0xFFFFFFFF" gives -1, and "-0x1" negates modulo 2^32, giving -1
        // as well.
        out = static_cast<int32_t>(negative ? 0u - u : u);
        return true;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

bool IniFile::load() {
    // Reset first, so a failed load leaves no lines, no mark and a stale index; a missing file is
    // not oversized and can still be saved later.
    lines_.clear();
    indexed_ = false;
    bom_ = false;
    oversized_ = false;
    if (!ReadLines(path_, lines_, nullptr, kMaxIniBytes)) {
        oversized_ = largerThanAnIni(path_);
        if (oversized_) warnOversized(path_);
        return false;
    }
    // An editor's UTF-8 byte-order mark is no part of the first line (a section
    // header, usually); it is written back as it was.
    if (!lines_.empty() && lines_.front().compare(0, 3, kUtf8Bom) == 0) {
        lines_.front().erase(0, 3);
        bom_ = true;
    }
    return true;
}

bool IniFile::save(std::string* error) const {
    if (oversized_) {
        if (error)
            *error = "it is larger than " + std::to_string(kMaxIniBytes / 1024) + " KB, which no config.ini is: left as it is";
        return false;
    }
    if (!bom_ || lines_.empty()) return WriteLines(path_, lines_, error);
    // A copy, so lines_ itself never holds the mark.
    std::vector<std::string> lines = lines_;
    lines.front().insert(0, kUtf8Bom);
    return WriteLines(path_, lines, error);
}

std::string IniFile::lowered(const std::string& section, const std::string* key) {
    std::string name = section;
    if (key) name += '\n' + *key;  // no name holds a line break
    // Byte-wise through unsigned char, since std::tolower on a negative char is undefined.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// One pass over the lines, made at the first look-up after a load or a write,
// so that reading every setting does not walk the file once for each key.
void IniFile::index() const {
    if (indexed_) return;
    keys_.clear();
    sectionEnds_.clear();
    std::string section;  // lower case; meaningful while inSection
    bool inSection = false;
    // Keys before the first section header are not indexed. Comment lines do not move a section's
    // end, so a new key goes before trailing comments; a repeated header moves its end past the
    // later copy.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const long line = static_cast<long>(i);
        std::string name;
        if (sectionName(lines_[i], name)) {
            inSection = true;
            section = lowered(name);
            sectionEnds_[section] = line + 1;
            continue;
        }
        std::string k;
        if (!inSection || !keyOf(lines_[i], k)) continue;
        sectionEnds_[section] = line + 1;
        keys_.emplace(section + '\n' + lowered(k), line);  // the first of equal keys counts
    }
    indexed_ = true;
}

long IniFile::find(const std::string& section, const std::string& key, long* sectionEnd) const {
    index();
    if (sectionEnd) {
        auto end = sectionEnds_.find(lowered(section));
        *sectionEnd = end == sectionEnds_.end() ? -1 : end->second;
    }
    auto found = keys_.find(lowered(section, &key));
    return found == keys_.end() ? -1 : found->second;
}

bool IniFile::has(const std::string& section, const std::string& key) const { return find(section, key) >= 0; }

std::string IniFile::readString(const std::string& section, const std::string& key, const std::string& def) const {
    long i = find(section, key);
    if (i < 0) return def;
    const std::string& line = lines_[static_cast<size_t>(i)];
    // The value is everything after the first '=', so "a=b=c" reads "b=c".
    std::string value = trim(line.substr(line.find('=') + 1));
    // A value in a pair of double or single quotes reads without them.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

int32_t IniFile::readInteger(const std::string& section, const std::string& key, int32_t def) const {
    int32_t v;
    // A missing key, an empty value or text ParseIniInteger refuses all give def.
    return ParseIniInteger(readString(section, key, ""), v) ? v : def;
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
    long end;
    long i = find(section, key, &end);
    // A replaced line takes the caller's spelling of the key and loses any spaces around '=' it
    // had.
    std::string line = key + "=" + value;
    // Stale because an insert shifts every later line number; find has already used the old index.
    indexed_ = false;
    if (i >= 0) {
        lines_[static_cast<size_t>(i)] = line;
    } else if (end >= 0) {
        lines_.insert(lines_.begin() + end, line);
    } else {
        // A section not seen yet is appended at the end of the file, with the section name as the
        // caller wrote it.
        lines_.push_back("[" + section + "]");
        lines_.push_back(line);
    }
}

void IniFile::writeInteger(const std::string& section, const std::string& key, int32_t value) {
    writeString(section, key, std::to_string(value));
}

}  // namespace mrv
