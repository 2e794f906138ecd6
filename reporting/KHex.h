// Hexadecimal digits as settings, device identifiers and signatures write them.
#pragma once

class KHex {
public:
    // 0 to 15 for 0-9, a-f and A-F; -1 for any other character.
    static int Digit(char c);
};
