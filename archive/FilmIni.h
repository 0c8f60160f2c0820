#pragma once
// film.ini, the card's own record of whose card it is: three lines "OPERATOR=", "FILM=" and "EVENT=", ending
// in CR LF, in the root folder of the card.
#include <string>
#include <vector>

struct FilmIni
{
    std::string strOperator;
    std::string strEvent;
    int nRoll = 0;
};

// Takes the file's lines into `ini`: each line upper-cased, its key found anywhere in it and tested in the
// order OPERATOR=, FILM=, EVENT=; the value is the line past the key's length (what follows a key that opens
// the line); the last line of a key wins, and a key without a line keeps the value `ini` held.
void ParseFilmIni(const std::vector<std::string>& lines, FilmIni& ini);

// The file's bytes as every writer writes them.
std::string FormatFilmIni(const std::string& strOperator, int nRoll, const std::string& strEvent);
