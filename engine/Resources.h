#pragma once
// The program's own resources, compiled into it: read by type and number.
#include <string_view>

namespace Resources {
// The bytes of resource `number` of `type` (for the code tables: "CUSTOM",
// 101..105); empty when the program has no such resource.
std::string_view Load(std::string_view type, int number);
}
