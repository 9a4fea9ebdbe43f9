#pragma once
// Favourite table lists of the server sources reached through a data link: one text file
// per kind of source, one table name a line, offered by the table list before it scans
// the database and edited in frmSASFiles.
#include <QString>
#include <QStringList>

enum FavouritesListKind : int { FavouritesSAS = 1, FavouritesTeradata = 2, FavouritesOracle = 3, FavouritesUDL = 4 };

// "SASTables.txt", "TeradataTables.txt", "OracleTables.txt", "UDLTables.txt"; "" for any other kind.
QString favouritesFileName(int kind);
// Where the kind's list is read from: the writable run-time folder when it holds the file,
// else the program folder (a list shipped beside the program).
QString favouritesReadPath(int kind);
// Where the kind's list is written: the program folder, or the writable fallback when
// the program folder takes no new files.
QString favouritesWritePath(int kind);

// The list in memory, one per kind, so a list read or edited for one kind of source never
// shows for another.
QStringList& FavouriteTables(int kind);
// The SAS list has been read or scanned in this run.
bool& SASListLoaded();
// Empties every list and the flag (start of a run; tests).
void resetFavourites();

// Reads the kind's list into FavouriteTables(kind). True means "scan the database": the
// file is missing, unreadable or blank, or (ask) the user chose to scan. Lines are kept
// as they stand, blank ones included.
bool ReadFavourites(int kind, bool ask);
inline bool ReadSASFavourites(bool ask) { return ReadFavourites(FavouritesSAS, ask); }
inline bool ReadTeradataFavourites(bool ask) { return ReadFavourites(FavouritesTeradata, ask); }
inline bool ReadOracleFavourites(bool ask) { return ReadFavourites(FavouritesOracle, ask); }
inline bool ReadUDLFavourites(bool ask) { return ReadFavourites(FavouritesUDL, ask); }

// Replaces the kind's file with FavouriteTables(kind), every line ended by CR LF; false
// when the file could not be written (the old file then stays as it was).
bool WriteFavouritesFile(int kind);

// Checks the editor's text: pieces separated by line ends, trimmed, blank ones skipped;
// each must be "Name.Name" (one dot, not first or last, no blank).
struct FavouritesCheck {
  enum Outcome { Ok, InvalidNames, NoNames };
  Outcome outcome = NoNames;
  QStringList valid;     // the valid pieces in order
  QStringList invalid;   // the pieces refused
};
FavouritesCheck checkFavouritesText(const QString& text);
// The message for a refused text ("" for Ok).
QString favouritesCheckMessage(const FavouritesCheck& check, int kind);

// How a data link reaches SAS, read from the provider's and driver's names in its
// connection string (not from any text that merely contains the letters).
struct SasDetection {
  bool isSASProvider = false;  // Provider=SAS.<something>
  bool isSASSource = false;    // an ODBC data source name whose driver or name is SAS
};
SasDetection detectSasFromConnectionString(const QString& connectionString);
// Reads the data link file (UTF-16 or 8-bit text; the connection string is its last
// non-blank line). A missing file gives no SAS at all.
SasDetection DetectSASProvider(const QString& udlPath);
