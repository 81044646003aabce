// Asset names and store keys made from a printf pattern with one whole number ("dress[%d]",
// "Puzzle_Both_Part_%d.png"). The patterns are the game's own constants; a result is cut at 127
// characters.
#pragma once

#include <cstdio>
#include <string>

inline std::string numberedName(const char* pattern, int number) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}
