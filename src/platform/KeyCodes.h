#pragma once
// Windows virtual-key codes and their set-1 scan codes on a US keyboard, the
// table that MapVirtualKeyA answers from on every backend.
#include <cstdint>

namespace mrv::keys {

// Scan code of a virtual-key code (without the 0xE0 prefix of extended keys);
// 0 when the code has no key.
uint8_t vkToScan(uint8_t vk);
// Virtual-key code of a scan code, left and right keys not told apart; 0 when unknown.
uint8_t scanToVk(uint8_t scan);
// True for keys that send the 0xE0 prefix (arrows, navigation block, right Ctrl/Alt, Win keys...).
bool isExtendedVk(uint8_t vk);
// MapVirtualKeyA from these tables: VkToVsc or VscToVk (MapVk); 0 for any other type.
uint32_t mapVirtualKey(uint32_t code, uint32_t mapType);

}  // namespace mrv::keys
