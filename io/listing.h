#pragma once
// The listing: a record of all expression work, in a file or on the printer.

// Opens what ListingToPrinter and ListingName describe, closing an open
// listing first; sets ListingOpen to the outcome.
void OpenListing();
void CloseListing();
// Key L of the main menu: printer, file, off, or back to the menu.
void ListingMenu();
// At the end of the run: closes the listing and switches it off.
void EndListing();
