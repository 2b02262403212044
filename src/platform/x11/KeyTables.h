#pragma once
// Plain tables between Windows key codes and X keysyms and keycodes. No X11
// header is needed here, so these can be tested anywhere.
#include <cstdint>

namespace mrv::x11 {

// Keysym of a virtual-key code (letters give the lower-case keysym); 0 when the
// code means no key.
uint32_t vkToKeysym(uint8_t vk);
// Keysym of a character of Unicode (Latin-1 directly, Cyrillic and others as
// the keysyms X uses for them, else 0x01000000 + code point).
uint32_t unicodeToKeysym(char32_t cp);
// Set-1 scan code (0x8000 marks an extended key) to the X keycode of an
// evdev keyboard (Linux input code + 8), and back; 0 when unknown.
uint32_t scanToKeycode(uint32_t scan);
uint32_t keycodeToScan(uint32_t keycode);

}  // namespace mrv::x11
