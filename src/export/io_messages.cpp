/*
 * Turns error numbers and read problems into the sentences the user sees, and words the notices
 * about saved sessions. Each function builds its string from its arguments alone, so no order of
 * calls matters. Error numbers take two separate paths: failed exports go through
 * ioFailureMessage, failed snapshots through reasonOf. A case added to one switch therefore has no
 * effect on the other.
 */
#include "export/io_messages.h"

#include "export/export_reader.h"
#include "numbers/failure.h"

#include <cerrno>

namespace talvenor {

// These texts carry no full stop; exportWriteFailureMessage passes them through withFullStop. A
// full disk has no case here, so on Linux ENOSPC gives "I/O error 28".
std::string ioFailureMessage(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return "Invalid filename";  // the folder is missing or the name is bad
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return "File access denied";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    default:
        return "I/O error " + std::to_string(errorNumber);
    }
}

std::string exportTargetNotAFileMessage(const std::string& fileName)
{
    return "„" + fileName +
           "“ ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät), der Datenexport wurde nicht geschrieben.";
}

std::string exportNotAFileMessage(const std::string& fileName)
{
    return "„" + fileName +
           "“ ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät), kein Datenexport von Talvenor.";
}

std::string exportWriteFailureMessage(int errorNumber, const std::string& fileName)
{
    // Tested first because ioFailureMessage has no case for this number and would show it as a
    // bare "I/O error". The German sentence already ends in a full stop, so only the other branch
    // adds one.
    return errorNumber == notARegularFile ? exportTargetNotAFileMessage(fileName)
                                          : withFullStop(ioFailureMessage(errorNumber));
}

std::string exportReadProblemMessage(ReadProblem problem, const std::string& fileName)
{
    switch (problem) {
    case ReadProblem::Folder:
        return exportIsFolderMessage(fileName);
    case ReadProblem::NotARegularFile:
        return exportNotAFileMessage(fileName);
    // Both share the general sentence after the switch, so the user is not told which of the two
    // it was.
    case ReadProblem::Missing:
    case ReadProblem::Unreadable:
        break;
    }
    return exportUnreadableMessage(fileName);
}

namespace {

// Gives a fragment without a full stop, to stand between the colon and the path in
// snapshotNotSavedMessage. Unlike ioFailureMessage it tells a full disk, a used-up quota and a
// read-only medium apart.
std::string reasonOf(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return "kein Platz auf dem Datenträger";
    case EDQUOT:
        return "das Speicherkontingent ist erschöpft";
    case EROFS:
        return "der Datenträger ist schreibgeschützt";
    case EACCES:
    case EPERM:
        return "keine Schreibberechtigung";
    case ENOENT:
    case ENOTDIR:
        return "der Ordner fehlt";
    case EMFILE:
    case ENFILE:
        return "zu viele offene Dateien";
    case EIO:
        return "Ein-/Ausgabefehler";
    default:
        return "Systemfehler " + std::to_string(errorNumber);
    }
}

}  // namespace

std::string snapshotNotSavedMessage(int errorNumber, const std::string& path)
{
    return "Eingaben werden nicht gesichert: " + reasonOf(errorNumber) + " („" + path + "“).";
}

std::string snapshotRestoredNotice()
{
    return "Die Eingaben der unterbrochenen Sitzung wurden wiederhergestellt.";
}

std::string snapshotPartlyRestoredNotice()
{
    return "Die Eingaben der unterbrochenen Sitzung wurden nur bis zur letzten gelungenen Sicherung "
           "wiederhergestellt, spätere Änderungen fehlen.";
}

std::string moreSnapshotsNotice(std::size_t count)
{
    // Noun, verb and pronoun all change in the singular. Every other count takes the plural, 0
    // included, so a caller with nothing waiting would still get a sentence.
    if (count == 1)
        return "Eine weitere unterbrochene Sitzung ist gesichert, ein weiterer Start von Talvenor stellt sie "
               "wieder her.";
    return std::to_string(count) +
           " weitere unterbrochene Sitzungen sind gesichert, jeder weitere Start von Talvenor stellt eine davon "
           "wieder her.";
}

// The text says the file already lies at movedTo, so it is true only once the move has succeeded.
std::string snapshotUnreadableNotice(const std::string& path, const std::string& movedTo)
{
    return "Die gesicherte Sitzung „" + path + "“ konnte nicht gelesen werden und liegt nun als „" + movedTo +
           "“ beiseite, Talvenor beginnt ohne sie.";
}

// Also true only after the move. It names folders and links too, which exportNotAFileMessage does
// not.
std::string snapshotNotAFileNotice(const std::string& path, const std::string& movedTo)
{
    return "An der Stelle der gesicherten Sitzung „" + path +
           "“ steht keine gewöhnliche Datei (etwa eine Pipe, ein Gerät, ein Ordner oder eine Verknüpfung), sie "
           "liegt nun als „" +
           movedTo + "“ beiseite.";
}

}  // namespace talvenor
