// The README that explains a backup folder to a person who has only the drive.
#include "OrreryCore/catalog/BackupFiles.h"

#include <algorithm>
#include <sstream>

namespace orrery::BackupFiles {

namespace {

// Counted in bytes and with the indent included; a single word longer than this still goes out
// whole on its own line.
constexpr size_t width = 110;
// Joins the words of a path or a name that has blanks, so that no line break falls inside it.
constexpr char keep = '\x01';

// Greedy wrap of one paragraph: the first line after `first`, the rest after `rest`.
std::string wrapped(std::string_view text, std::string_view first = "", std::string_view rest = "") {
    // Words are cut at whitespace, so doubled blanks and blanks at the ends of the joined literals
    // vanish, and text may be pieced together freely; a missing blank, though, fuses two words.
    std::string out;
    std::string line(first);
    // True while the line holds only its indent. It keeps a blank from following the indent, and a
    // word that is too long from pushing out a line with no words.
    bool empty = true;
    std::istringstream words{std::string(text)};
    for (std::string word; words >> word;) {
        // The 1 is the blank before the word: a line of 104 bytes takes a word of 5, making 110,
        // while a word of 6 would make 111 and starts the next line.
        if (!empty && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line = std::string(rest);
            empty = true;
        }
        if (!empty) line += ' ';
        line += word;
        empty = false;
    }
    out += line + "\n";
    // Only now, after the lines are cut, do the markers turn into blanks; earlier, the stream
    // would split at them. One byte replaces one byte, so line lengths hold.
    std::replace(out.begin(), out.end(), keep, ' ');
    return out;
}

std::string item(std::string_view text) { return wrapped(text, "  ", "    "); }

// "a", "a and b", "a, b and c" (or "or" for "and").
std::string listed(const std::vector<std::string>& names, std::string_view conjunction = "and") {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name is tested for first, so with two names the second gets " and " and no
        // comma. One name stands alone, and an empty list gives an empty string.
        if (i > 0) out += i + 1 == names.size() ? " " + std::string(conjunction) + " " : std::string(", ");
        out += names[i];
    }
    return out;
}

}  // namespace

// The text is appended to out section by section, top to bottom. plain picks the wording for a
// folder of pictures or for a photo library, and the layout, the hidden trait and the file sources
// each switch their own passage, so a change to one wording often has a twin in the other branch.
std::string readme(LayoutKind layout, std::string_view appName, const LibraryTraits& library,
                   const std::vector<std::string>& fileSources) {
    // Within a sentence the name is kept whole on one line.
    std::string app(appName);
    // This form is only for text that goes through wrapped, which turns the marker back into a
    // blank. Headings and lines added straight to out would keep the raw \x01 byte, so the title
    // uses appName.
    std::replace(app.begin(), app.end(), ' ', keep);
    const std::string extras(Layout::extras);
    const bool plain = library.plainFolder;
    // A literal joins the kept blank and the next word apart: "\x01f" would be one escape.
    const std::string picturesFolder = "your Pictures" + std::string(1, keep) + "folder";
    const std::string yourLibrary = plain ? picturesFolder : "your library";
    std::string out;
    auto paragraph = [&](const std::string& text) { out += "\n" + wrapped(text); };
    auto heading = [&](std::string_view text) { out += "\n" + std::string(text) + "\n"; };

    out += std::string(appName) + " backup\n";
    paragraph("This folder is a copy of " + (plain ? picturesFolder : std::string("your photo library")) +
              ", made by " + app +
              ". Every photo and video is a normal file that you can open in the file manager, on this computer "
              "or on any other, without any special app.");

    heading("HOW IT IS ARRANGED");
    // The wording has to agree with the folders the layout makes. Only the album layout over a
    // library warns of duplicates, as a photo in several albums has a copy in each; the month
    // layout has no album folders and points to the spreadsheet instead.
    if (layout == LayoutKind::yearThenAlbum)
        paragraph(std::string(plain ? "Each year has a folder, and each folder of your Pictures folder is a folder "
                                      "inside the year of its first photo, for example 2024/Paris\x01trip/IMG_1234.jpg. "
                                      "Folders that sit inside folders there sit inside folders of the same name here. "
                                    : "Each year has a folder, and each album is a folder inside the year of its first "
                                      "photo, for example 2024/Paris\x01trip/IMG_1234.heic. Albums that sit inside "
                                      "folders in your library sit inside folders of the same name here. ") +
                  "A photo that is in no album is in a folder for the month it was taken, for example "
                  "2024/06\x01June." +
                  (plain ? "" : " A photo that is in several albums has a copy in the folder of each album, so a "
                                "duplicate finder may list it once per album; that is expected."));
    else
        paragraph("Each photo is in a folder for the year and month it was taken, for example "
                  "2024/06\x01June/IMG_1234.heic. " +
                  std::string(plain ? "Which folder of your Pictures folder a photo is in is listed in the spreadsheet "
                                      "that the \"Export Photo Details...\" command makes."
                                    : "Which albums a photo is in is listed in the spreadsheet that Export Photo "
                                      "Details makes."));
    if (plain)
        paragraph("Each of these folders holds one file per photo, exactly as your Pictures folder holds it, under "
                  "its own name. A photo's XMP sidecar, where a photo app keeps its tags and edits, is in the "
                  "folder's \"" +
                  extras +
                  "\" folder. If a file is changed on the drive, it stays where it is and a fresh copy goes beside "
                  "it.");
    else
        paragraph("Each of these folders holds one file per photo: the version you see in your library (the edited "
                  "one, for an edited photo), under the photo's own name. The rest of the photo is in the folder's \"" +
                  extras +
                  "\" folder. If a file is changed on the drive, it stays where it is and a fresh copy goes beside "
                  "it.");

    heading("WHAT THE FILES ARE");
    // item adds no blank line of its own, so the one between heading and list is added here.
    out += "\n";
    if (plain) {
        out += item("IMG_1234.jpg, .heic, .png, .mov or .mp4: the photo or video, exactly as your Pictures folder "
                    "holds it.");
        // The marker can stand inside the literal because "(" is no hex digit and ends the \x01
        // escape.
        out += item("IMG_1234\x01(2).jpg: a newer version of a file that was rewritten in your Pictures folder; the "
                    "earlier copy is kept as a deleted photo is (below).");
        out += item("In \"" + extras +
                    "\": IMG_1234.AAE, under the photo's name: it is the photo's XMP sidecar with its tags and "
                    "edits (IMG_1234.jpg.xmp or IMG_1234.xmp beside the photo): give it that name back to use it.");
        out += item("IMG_1234\x01(2).AAE: a later version of the sidecar: each change takes the next number, and "
                    "the earlier ones stay.");
    } else {
        out += item("IMG_1234.heic, .jpg, .png or .mov: the photo or video. For an edited photo this is the edit; "
                    "otherwise it is the original exactly as your library holds it.");
        out += item("In \"" + extras +
                    "\": the original of an edited photo or video; the .mov of a Live Photo (beside its picture in "
                    "the main folder when the photo is not edited, beside the video here when it is); the RAW half "
                    "of a RAW+JPEG photo.");
        out += item("IMG_1234_edited.mov: the video of an edited Live Photo.");
        out += item("IMG_1234.AAE: a photo app's record of an edit, not a picture, so image viewers do not open it; "
                    "that is expected. It stays so that the edit is not lost.");
        // The same name as in the other branch with another meaning: there the number marks a
        // later version of a sidecar, here a second record that belongs to an edit.
        out += item("IMG_1234\x01(2).AAE: a second edit record that some edits have. It is copied so that every "
                    "part of a photo is kept.");
        out += item("Any other file with _edited in its name: an older edit that was later changed or undone.");
    }
    // From here on the entries hold for both kinds of library. The paths are spelled out again and
    // not taken from the constants in BackupFiles.h, so a renamed file needs a change here too.
    out += item("Backup info/README.txt: this note.");
    out += item("Backup info/manifest.csv: every file of the backup with its size, checksum, date taken and kind.");
    out += item("Backup info/checksums.sha256: the SHA-256 checksum of every file, for checking the copies.");
    out += item("Backup info/backup.json: the identity of this backup.");
    out += item("Backup info/catalog.sqlite: " + app +
                "'s catalog of the backup, with which a new computer picks up the backup where it left off.");
    // Each choice stands in brackets because + binds tighter than ?:, and without them the text so
    // far would become part of the condition. "Set aside" is explained here because inPhotosWord
    // writes it into the In Photos column; the two must keep the same words.
    paragraph(std::string(plain ? "Each photo's details (date taken, place, its folder, and whether it is still in "
                                  "your Pictures folder)"
                                : "Each photo's details (date taken, place, albums, caption, keywords, favorite, and "
                                  "whether it is still in your library)") +
              " are also in Backup info/catalog.sqlite. " +
              // Over a Pictures folder the command's name is quoted, so that it is not read as
              // something done in a photo app.
              (plain ? "The \"Export Photo Details...\" command of " + app : "Export Photo Details in " + app) +
              " makes a spreadsheet of them for LibreOffice Calc or any other spreadsheet program. \"Set aside\" "
              "there means a file that stays on the drive but no longer stands for the photo: " +
              (plain ? "the earlier copy of a sidecar that was written again, the copy of a folder the photo left, or "
                       "a file that was changed on the drive."
                     : "an older edit, the copy of an album the photo left, or a file that was changed on the drive."));
    paragraph("Files whose names start with ._ are made by some other computers on some disk formats. They are "
              "not part of the backup and are left alone.");

    heading(plain ? "PHOTOS YOU DELETE FROM YOUR PICTURES FOLDER" : "PHOTOS YOU DELETE FROM YOUR LIBRARY");
    // Joined from parts that switch separately: plain changes the library's name and the note on
    // the column, hidden adds one sentence. With hidden false an empty string goes in, and the
    // blank after "backup." still parts the sentences. The "No" quoted here is the word
    // inPhotosWord writes for an entry that is gone.
    paragraph("A photo you delete from " + yourLibrary +
              " stays in the backup, and its row in the spreadsheet says No under In Photos." +
              // The column keeps its stored name; over a Pictures folder it is said what it tells.
              // A photo rewritten in place is a new photo: the copy of what it was reads as deleted.
              (plain ? " That column tells whether a file is still in your Pictures" + std::string(1, keep) +
                           "folder as copied: the earlier copy of a photo rewritten in place says No too. With the "
                           "Removed folder turned on in "
                     : std::string(" With the Removed from Photos folder turned on in ")) +
              app + ", its files move to \"Removed from Photos\", under the date of that backup. " +
              (library.hidden ? "A photo you hide counts as deleted, and comes back when you unhide it. " : "") + app +
              " never deletes anything in the backup; to free room, delete files yourself in the file manager.");

    heading("PUTTING PHOTOS BACK");
    paragraph("Check the copies first (below). Then copy the year folders, or a month or album folder, back into "
              "a Pictures folder, on this computer or any other; a photo app can then import them from there." +
              (plain ? std::string()
                     : " Edited photos come back as they look; favourites and hidden state do not come back. The "
                       "originals are in \"" +
                           extras +
                           "\". To import a Live Photo as one Live Photo, copy its picture and its .mov into one "
                           "folder outside the backup and import that folder."));

    // Without sources the whole section is left out, so listed never gets an empty list here.
    if (!fileSources.empty()) {
        const bool cloudDrive = std::ranges::find(fileSources, "iCloud Drive") != fileSources.end();
        heading("YOUR FILES");
        // listed is used twice: the default sources read "iCloud Drive, Desktop and Documents are"
        // for what is copied, and "iCloud Drive, Desktop or Documents" after "Nothing".
        paragraph("When turned on in " + app + ", " + listed(fileSources) +
                  (fileSources.size() == 1 ? " is" : " are") +
                  " copied into folders of those names, as plain files (a document that is a folder as one "
                  "document). " +
                  (cloudDrive ? "Files kept only in the cloud are downloaded for the copy and returned to the cloud "
                                "afterwards. "
                              : "") +
                  "A file you delete on the computer stays in the backup until you move it to the Removed folder in " +
                  app + ". Nothing is ever changed in " + listed(fileSources, "or") + ".");
    }

    heading("CHECKING THE COPIES");
    // sha256sum looks up the listed names from the current folder, so the text has to say where to
    // run the line.
    paragraph("Check My Backup in " + app +
              " reads every file again and compares it with its checksum; it changes nothing. Without " + app +
              ", open a terminal in the backup's main folder (the one that holds Backup info) and run this line, "
              "which checks every file:");
    // Added directly, because wrapping would drop the indent and could break a longer command,
    // which has to be copied as one line.
    out += "\n  sha256sum -c \"Backup info/checksums.sha256\"\n";
    // shasum reads the same list format; certutil only prints the hash of one file, so there the
    // reader compares by eye.
    paragraph("On a computer without sha256sum, shasum -a 256 -c \"Backup info/checksums.sha256\" does the same; "
              "on Windows, certutil -hashfile followed by a file's name and SHA256 gives a checksum to compare with "
              "the list.");
    return out;
}

}  // namespace orrery::BackupFiles
