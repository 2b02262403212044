#pragma once
// Text between our UTF-8 strings and Qt's, for every window.
#include <QString>

#include <string>

namespace mrv {

inline QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace mrv
