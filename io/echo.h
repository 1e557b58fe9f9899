#pragma once
// Echoed output: everything expression work shows goes to the screen and,
// while the listing is on, to the listing, character for character. Every
// write to the listing is followed by CheckIo at the caller's place.

#include <string_view>

#include "io/chars.h"
#include "io/io_check.h"
#include "io/listing.h"

// One-shot use switches the screen side of every echo off (its listing is
// standard output).
extern bool ScreenOn;

using Place = CodePlace;

// The screen only; a text without a line end is shown at once.
void ShowText(std::string_view text);
// The listing only.
void ListText(std::string_view text, Place place = Place::Current());
// A text and a line end to the screen, then, while ListingOn, to the listing.
void ShowAndListLine(std::string_view text, Place place = Place::Current());

void EchoChar(Char c, Place place = Place::Current());
// The codes of `text` as EchoChar would write them one by one, in as few
// writes as leave the same bytes on both streams when the listing fails.
void EchoText(std::string_view text, Place place = Place::Current());
void EchoNewLine(Place place = Place::Current());
void EchoCharLine(Char c, Place place = Place::Current());

// A LineBuffer up to its trimmed length and a line end.
void ShowLine(const LineBuffer& line);
void ListLine(const LineBuffer& line, Place place = Place::Current());
