// Exact conversions between the engine's wide strings and UTF-8.
#pragma once

#include <string>

#include "IQorArchive.h"

// Code points that UTF-8 cannot carry (surrogates, values above U+10FFFF) are dropped.
std::string KToUtf8(const std::wstring& text);
std::string KToUtf8(const wchar_t* text);

// Bytes that do not form a valid UTF-8 sequence are dropped.
std::wstring KFromUtf8(const std::string& text);

// A copy of text in the engine's string allocator, for the password answers.
KEngineString KAllocEngineString(const std::wstring& text);
