#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace datalace
{

struct FlagName
{
    uint64_t bit;
    const char* name;
};

// The names of the flags set in `value`, in the order given, joined by "|"; other bits are
// ignored and no flag gives "".
inline std::string flagText(uint64_t value, std::initializer_list<FlagName> names)
{
    std::string text;
    for (const FlagName& flag : names)
    {
        if ((value & flag.bit) != flag.bit)
            continue;
        if (!text.empty())
            text += '|';
        text += flag.name;
    }
    return text;
}

} // namespace datalace
