/*
 * Holds the display names indexed by MediaCode, so their order must follow the codes.
 */
#include "printing/MediaCode.h"

const std::array<const char*, kMediaCodeCount> PaperNames = {
    "Undefined", "A",  "A4", "A Spec", "A4 Spec", "CID",   "A XL",  "A4 XL", "CID XL",
    "5\"x7\"",   "A3", "A6", "13x9",   "13x18",   "10x15", "15x22", "A0 XL",
};
