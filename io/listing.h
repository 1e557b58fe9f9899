#pragma once
// The listing: a record of all expression work, in a file or on the printer,
// and its state for the whole run, switched only by the listing menu and the
// end of the run.

#include <memory>
#include <string>

#include "io/chars.h"
#include "io/listing_file.h"

extern bool ListingOn;          // expression output is copied to ListingFile
extern bool ListingToPrinter;   // the listing goes to the printer, not a file
extern LineBuffer ListingName;  // the last file name entered
extern ListingStream ListingFile;

// ListingFile is open.
inline bool ListingOpen() { return ListingFile.IsOpen(); }

// Opens what ListingToPrinter and ListingName describe, closing an open
// listing first; ListingOpen() tells the outcome.
void OpenListing();
void CloseListing();
// Key L of the main menu: printer, file, off, or back to the menu.
void ListingMenu();
// Key O, and the end of the run: closes the listing and switches it off.
void EndListing();

// What OpenListing opens, the printer or the file of that name (as the file
// system spells it); nullptr when it cannot be opened. The file and the
// printer unless a test puts a sink of its own in.
using SinkOpener = std::unique_ptr<ListingSink> (*)(bool toPrinter, const std::string& fileName);
void SetSinkOpener(SinkOpener opener);
