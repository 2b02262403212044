#pragma once
// The program draws its own small pictures, so that no image files are needed.
#include <QIcon>

namespace mrv {

enum class Glyph { Idle, Play, Record, Stop, Open, Save, Edit, Log, Clock, Gear, Help, Logo };

QIcon glyphIcon(Glyph g, int size = 16);

}  // namespace mrv
