#include "fields/field_texts.h"

#include "text/slots.h"
#include "text/text_table.h"

namespace talvenor {

namespace {

constexpr FieldTextRow table[] = {
    {FieldText::SaveSample, "SaveSample", "Probe speichern"},
    {FieldText::Fields, "Fields", "Felder"},
    {FieldText::FieldsTitle, "FieldsTitle", "Felder und Proben"},
    {FieldText::ChooseField, "ChooseField", "Feld der Probe (wählen oder neu benennen):"},
    {FieldText::Save, "Save", "Speichern"},
    {FieldText::Cancel, "Cancel", "Abbrechen"},
    {FieldText::OpenSample, "OpenSample", "Probe öffnen"},
    {FieldText::MoveSample, "MoveSample", "In anderes Feld"},
    {FieldText::MovePrompt, "MovePrompt", "Die Probe in dieses Feld verschieben:"},
    {FieldText::DeleteSample, "DeleteSample", "Probe löschen"},
    {FieldText::SampleDeleted, "SampleDeleted", "Probe gelöscht."},
    {FieldText::ExportArchive, "ExportArchive", "Archiv exportieren"},
    {FieldText::ImportArchive, "ImportArchive", "Archiv importieren"},
    {FieldText::ReadingArchive, "ReadingArchive", "Das Archiv wird gelesen …"},
    {FieldText::ReadingSamples, "ReadingSamples", "Die Proben werden gelesen …"},
    {FieldText::SeasonIncomplete, "SeasonIncomplete",
     "Nicht alle Proben konnten vom Gerät gelesen werden. Damit nichts mit einem Teil der Saison überschrieben "
     "oder ausgegeben wird, geht das erst wieder, wenn die Seite neu geladen ist."},
    {FieldText::ArchiveTooBigForMemory, "ArchiveTooBigForMemory",
     "Das Archiv kann nicht gelesen werden: Es ist zu groß für den Speicher, den der Browser der Seite gibt."},
    {FieldText::ArchiveNotRead, "ArchiveNotRead",
     "Das Archiv kann nicht gelesen werden: Beim Lesen ist ein unerwarteter Fehler aufgetreten."},
    {FieldText::SeasonExport, "SeasonExport", "Saison-Export"},
    {FieldText::SeasonFields, "SeasonFields", "Diese Felder in den Saison-Export:"},
    {FieldText::Export, "Export", "Exportieren"},
    {FieldText::AllFields, "AllFields", "Alle Felder"},
    {FieldText::PrintReport, "PrintReport", "Bericht drucken"},
    {FieldText::LoadWeather, "LoadWeather", "Wetterdaten laden"},
    {FieldText::WeatherFiles, "WeatherFiles", "DWD-Wetterdaten (*.zip *.txt *.kmz *.kml)"},
    {FieldText::ReadingWeather, "ReadingWeather", "Die Wetterdaten werden gelesen …"},
    {FieldText::HarvestPlan, "HarvestPlan", "Ernteplan"},
    {FieldText::PlanCapacity, "PlanCapacity", "Häcksler (ha am Tag)"},
    {FieldText::PlanFields, "PlanFields", "Diese Felder planen:"},
    {FieldText::ComputePlan, "ComputePlan", "Planen"},
    {FieldText::SavePlanCsv, "SavePlanCsv", "Als CSV speichern"},
    {FieldText::SavePlanPdf, "SavePlanPdf", "Als PDF speichern"},
    {FieldText::PrintPlan, "PrintPlan", "Ernteplan drucken"},
    {FieldText::PlanCsvFiles, "PlanCsvFiles", "Ernteplan als CSV (*.csv)"},
    {FieldText::PlanPdfFiles, "PlanPdfFiles", "Ernteplan als PDF (*.pdf)"},
    {FieldText::PlanPdfNotMade, "PlanPdfNotMade",
     "Das PDF des Ernteplans konnte nicht erstellt werden; es wurde nichts gespeichert."},
    {FieldText::ColumnDay, "ColumnDay", "Tag"},
    {FieldText::ColumnArea, "ColumnArea", "ha"},
    {FieldText::ColumnTonnes, "ColumnTonnes", "t Frischmasse"},
    {FieldText::ColumnWindow, "ColumnWindow", "Erntefenster"},
    {FieldText::ColumnChopped, "ColumnChopped", "Gehäckselt"},
    {FieldText::ColumnMethod, "ColumnMethod", "Verfahren"},
    {FieldText::Target, "Target", "Ziel-TM (%)"},
    {FieldText::Advisor, "Advisor", "Berater"},
    {FieldText::ColumnField, "ColumnField", "Feld"},
    {FieldText::ColumnLastSample, "ColumnLastSample", "Letzte Probe"},
    {FieldText::ColumnDryMatter, "ColumnDryMatter", "TM"},
    {FieldText::ColumnFigures, "ColumnFigures", "Ergebnis"},
    {FieldText::ColumnDate, "ColumnDate", "Datum"},
    {FieldText::ColumnPanel, "ColumnPanel", "Formular"},
    {FieldText::NoFields, "NoFields", "Noch keine Felder: „Probe speichern“ legt das erste an."},
    {FieldText::NoSamples, "NoSamples", "Dieses Feld hat noch keine Probe."},
    {FieldText::ChartWithoutSamples, "ChartWithoutSamples", "Noch keine Probe mit Trockenmasse"},
    {FieldText::ChartDescription, "ChartDescription", "Trockenmasse in % nach Datum"},
    {FieldText::ChartOneSample, "ChartOneSample", "1 Probe"},
    {FieldText::ChartSamples, "ChartSamples", "Proben"},
    {FieldText::ChartTargetBand, "ChartTargetBand", "Zielbereich 30–35 %"},
    {FieldText::Forecast, "Forecast", "Erntevorhersage"},
    {FieldText::Margin, "Margin", "Spanne des Ertrags"},
    {FieldText::Close, "Close", "Schließen"},
    {FieldText::NoRecordsFile, "NoRecordsFile",
     "Die Felder können nicht gespeichert werden: weder XDG_DATA_HOME noch HOME ist gesetzt."},
    {FieldText::ArchiveFiles, "ArchiveFiles", "Talvenor-Archiv (*.json)"},
    {FieldText::ReportFiles, "ReportFiles", "PDF-Bericht (*.pdf)"},
    {FieldText::SeasonFiles, "SeasonFiles", "Excel_csv (*.csv)"},
    {FieldText::CannotShow, "CannotShow", "Diese Probe kann nicht angezeigt werden."},
    {FieldText::EditField, "EditField", "Feld bearbeiten"},
    {FieldText::FieldName, "FieldName", "Name"},
    {FieldText::FieldVariety, "FieldVariety", "Sorte"},
    {FieldText::FieldMaturity, "FieldMaturity", "Reifezahl (FAO/S)"},
    {FieldText::FieldSown, "FieldSown", "Aussaat"},
    {FieldText::FieldArea, "FieldArea", "Fläche (ha)"},
    {FieldText::FieldLatitude, "FieldLatitude", "Breite (°)"},
    {FieldText::FieldLongitude, "FieldLongitude", "Länge (°)"},
    {FieldText::FieldNotes, "FieldNotes", "Notizen"},
    {FieldText::SearchFields, "SearchFields", "Felder suchen"},
    {FieldText::SortFields, "SortFields", "Sortieren nach"},
    {FieldText::SortByName, "SortByName", "Name"},
    {FieldText::SortByLastSample, "SortByLastSample", "Letzte Probe"},
    {FieldText::SortByTargetDate, "SortByTargetDate", "Ziel-TM erreicht"},
    {FieldText::ColumnTargetDate, "ColumnTargetDate", "Ziel-TM am"},
    {FieldText::TargetReached, "TargetReached", "erreicht"},
    {FieldText::TargetEarliest, "TargetEarliest", "frühestens"},
    {FieldText::NoMatchingFields, "NoMatchingFields", "Kein Feld passt zur Suche."},
    {FieldText::NoSuchSample, "NoSuchSample", "Die Probe gibt es nicht."},
    {FieldText::NoSuchField, "NoSuchField", "Das Feld gibt es nicht."},
    {FieldText::NoSuchSampleField, "NoSuchSampleField", "Das Feld der Probe gibt es nicht."},
    {FieldText::FieldNeedsName, "FieldNeedsName", "Das Feld braucht einen Namen."},
    {FieldText::FieldNameControl, "FieldNameControl", "Der Name des Felds darf keine Steuerzeichen enthalten."},
    {FieldText::SampleDateInvalid, "SampleDateInvalid", "Das Datum der Probe ist ungültig."},
    {FieldText::NothingToUndo, "NothingToUndo", "Es gibt nichts rückgängig zu machen."},
    {FieldText::ActFailed, "ActFailed",
     "Die Felder und Proben konnten nicht geändert werden: Ein unerwarteter Fehler ist aufgetreten."},
    {FieldText::NewerVersionStored, "NewerVersionStored",
     "eine neuere Version von Talvenor hat sie gesichert; bitte die Seite neu laden"},
    {FieldText::FieldNameInvalid, "FieldNameInvalid", "Der Name des Felds enthält ungültige Zeichen."},
    {FieldText::DetailInvalid, "DetailInvalid", "„{0}“ enthält ungültige Zeichen."},
    {FieldText::DetailControl, "DetailControl", "„{0}“ darf keine Steuerzeichen enthalten."},
    {FieldText::DetailControlButBreaks, "DetailControlButBreaks",
     "„{0}“ darf außer Tabulatoren und Zeilenumbrüchen keine Steuerzeichen enthalten."},
    {FieldText::DetailNotADate, "DetailNotADate", "„{0}“ ist kein gültiges Datum."},
    {FieldText::DetailWholeRange, "DetailWholeRange", "„{0}“ muss eine ganze Zahl von {1} bis {2} sein."},
    {FieldText::DetailAboveRange, "DetailAboveRange", "„{0}“ muss mehr als {1} und höchstens {2} sein."},
    {FieldText::DetailWithinRange, "DetailWithinRange", "„{0}“ muss zwischen {1} und {2} liegen."},
    {FieldText::DetailNotWhole, "DetailNotWhole", "„{0}“: „{1}“ ist keine ganze Zahl."},
    {FieldText::DetailNotNumber, "DetailNotNumber", "„{0}“: „{1}“ ist keine Zahl."},
    {FieldText::DetailNotNumberPoint, "DetailNotNumberPoint",
     "„{0}“: „{1}“ ist keine Zahl; bitte das Komma als Dezimalzeichen schreiben, wie 12,5."},
    {FieldText::DetailNotTypedDate, "DetailNotTypedDate",
     "„{0}“: „{1}“ ist kein Datum; bitte Tag, Monat und Jahr wie 01.05.2026 eingeben."},
    {FieldText::SampleSaved, "SampleSaved", "Probe vom {0} im Feld „{1}“ gespeichert."},
    {FieldText::SampleSaving, "SampleSaving", "Probe vom {0} im Feld „{1}“ wird gespeichert …"},
    {FieldText::SampleNotSaved, "SampleNotSaved", "Probe vom {0} im Feld „{1}“ ist nicht auf dem Gerät gespeichert."},
    {FieldText::SampleMoved, "SampleMoved", "Probe vom {0} nach „{1}“ verschoben."},
    {FieldText::ForecastNoSample, "ForecastNoSample",
     "Noch keine Probe mit Trockenmasse (Erntetermin): keine Vorhersage."},
    {FieldText::ForecastTooFar, "ForecastTooFar",
     "Nach diesen Proben wird der Zielwert nicht innerhalb eines Jahres erreicht."},
    {FieldText::ForecastTargetRange, "ForecastTargetRange", "Der Zielwert muss zwischen {0} und {1} % TM liegen."},
    {FieldText::ForecastNeedsSample, "ForecastNeedsSample", "Für eine Vorhersage fehlt eine Probe mit TM-Gehalt."},
    {FieldText::ForecastDryMatterRange, "ForecastDryMatterRange",
     "Der TM-Gehalt einer Probe muss zwischen 0 und 100 % liegen."},
    {FieldText::ForecastNoRise, "ForecastNoRise", "Die Trockenmasse steigt in den Proben nicht an."},
    {FieldText::ForecastReached, "ForecastReached", "Zielwert erreicht"},
    {FieldText::ForecastEarliest, "ForecastEarliest", "{0} % TM frühestens am {1}"},
    {FieldText::ForecastBetween, "ForecastBetween", "{0} % TM am {1} ({2} bis {3})"},
    {FieldText::ReportTitle, "ReportTitle", "Erntebericht: {0}"},
    {FieldText::ReportVariety, "ReportVariety", "Sorte: {0}"},
    {FieldText::ReportMaturity, "ReportMaturity", "Reifezahl: {0}"},
    {FieldText::ReportSown, "ReportSown", "Aussaat: {0}"},
    {FieldText::ReportArea, "ReportArea", "Fläche: {0} ha"},
    {FieldText::ReportPlace, "ReportPlace", "Lage: {0}"},
    {FieldText::ReportNotes, "ReportNotes", "Notizen: {0}"},
    {FieldText::ReportAsOf, "ReportAsOf", "Stand: {0}"},
    {FieldText::ReportAsOfAdvisor, "ReportAsOfAdvisor", "Stand: {0} · Berater: {1}"},
    {FieldText::ReportYields, "ReportYields", "Letzte Erträge"},
    {FieldText::ReportNoYields, "ReportNoYields", "Noch keine Probe mit Ertrag"},
    {FieldText::ReportFreshYield, "ReportFreshYield", "Frischmasse: {0} dt/ha (Probe vom {1})"},
    {FieldText::ReportDryYield, "ReportDryYield", "Trockenmasse: {0} dt/ha (Probe vom {1})"},
    {FieldText::ReportGrainYield, "ReportGrainYield", "Kornertrag: {0} dt/ha (Probe vom {1})"},
    {FieldText::ReportCcmYield, "ReportCcmYield", "CCM: {0} dt/ha (Probe vom {1})"},
    {FieldText::ReportTotal, "ReportTotal", "Frischmasse des Feldes: {0} t auf {1} ha"},
    {FieldText::ReportTarget, "ReportTarget",
     "Ziel: {0} % Trockenmasse (TM). Gehäckselt werden sollte bei 30–35 % TM."},
    {FieldText::ReportLegendBand, "ReportLegendBand", "Grüner Bereich: 30–35 % TM, in dem gehäckselt werden sollte"},
    {FieldText::ReportLegendForecast, "ReportLegendForecast",
     "Gestrichelte Linie: der Anstieg der Proben, bis zum Ziel fortgeschrieben"},
    {FieldText::ReportLegendWeatherForecast, "ReportLegendWeatherForecast",
     "Gestrichelte Linie: von der letzten Probe bis zum Tag, an dem die Temperatursummen das Ziel erreichen"},
    {FieldText::ReportLegendSamples, "ReportLegendSamples", "Punkte: die Trockenmasse der Proben"},
    {FieldText::North, "North", "N"},
    {FieldText::South, "South", "S"},
    {FieldText::East, "East", "O"},
    {FieldText::West, "West", "W"},
    {FieldText::StoreNotADatabase, "StoreNotADatabase", "Die Datei ist keine Datenbank"},
    {FieldText::StoreCorrupt, "StoreCorrupt", "Die Datenbank ist beschädigt"},
    {FieldText::StoreFull, "StoreFull", "Der Datenträger ist voll"},
    {FieldText::StoreReadOnly, "StoreReadOnly", "Die Datei kann nicht beschrieben werden"},
    {FieldText::StoreCannotOpenFile, "StoreCannotOpenFile", "Die Datei kann nicht geöffnet werden"},
    {FieldText::StoreNoPermission, "StoreNoPermission", "Der Zugriff ist nicht erlaubt"},
    {FieldText::StoreLocked, "StoreLocked", "Ein anderes Programm hält die Datenbank gesperrt"},
    {FieldText::StoreInputOutput, "StoreInputOutput", "Lesen oder Schreiben ist fehlgeschlagen"},
    {FieldText::StoreNoMemory, "StoreNoMemory", "Der Speicher reicht nicht"},
    {FieldText::StoreSqliteSays, "StoreSqliteSays", "SQLite meldet „{0}“"},
    {FieldText::StoreNotOpened, "StoreNotOpened", "Die Felddatenbank „{0}“ kann nicht geöffnet werden: {1}."},
    {FieldText::StoreFailed, "StoreFailed", "Die Felddatenbank „{0}“ meldet einen Fehler: {1}."},
    {FieldText::StoreNewer, "StoreNewer",
     "Die Felddatenbank „{0}“ stammt aus einer neueren Version von Talvenor (Schema {1}) und wird nicht verändert."},
    {FieldText::KeyMissing, "KeyMissing", "„{0}“ fehlt"},
    {FieldText::KeyNotText, "KeyNotText", "„{0}“ ist kein Text"},
    {FieldText::KeyNotNumber, "KeyNotNumber", "„{0}“ ist keine Zahl"},
    {FieldText::KeyNotWhole, "KeyNotWhole", "„{0}“ ist keine ganze Zahl"},
    {FieldText::KeyNotDate, "KeyNotDate", "„{0}“ ist kein Datum"},
    {FieldText::KeyNotId, "KeyNotId", "„{0}“ ist keine gültige Kennung"},
    {FieldText::KeyNotCount, "KeyNotCount", "„{0}“ ist keine Anzahl"},
    {FieldText::KeyUnknown, "KeyUnknown", "„{0}“ ist unbekannt"},
    {FieldText::KeyInvalid, "KeyInvalid", "„{0}“ ist ungültig"},
    {FieldText::KeyWrongKind, "KeyWrongKind", "„{0}“ hat die falsche Art"},
    {FieldText::KeyWholeRange, "KeyWholeRange", "„{0}“ ist {1}, erlaubt sind ganze Zahlen von {2} bis {3}"},
    {FieldText::FileNotAnArchive, "FileNotAnArchive", "„{0}“ ist {1}, kein Archiv von Talvenor."},
    {FieldText::FileUnreadable, "FileUnreadable",
     "Die Datei „{0}“ kann nicht gelesen werden, das Archiv wurde nicht übernommen."},
    {FieldText::FileFolder, "FileFolder", "ein Ordner"},
    {FieldText::FilePipe, "FilePipe", "eine Pipe (FIFO)"},
    {FieldText::FileDevice, "FileDevice", "ein Gerät"},
    {FieldText::FileSocket, "FileSocket", "ein Socket"},
    {FieldText::FileIrregular, "FileIrregular", "keine gewöhnliche Datei"},
    {FieldText::ArchiveFieldNotObject, "ArchiveFieldNotObject", "ein Feld ist kein Objekt"},
    {FieldText::ArchiveSampleNotObject, "ArchiveSampleNotObject", "eine Probe ist kein Objekt"},
    {FieldText::ArchiveFieldPlace, "ArchiveFieldPlace", "Feld {0}"},
    {FieldText::ArchiveFieldPlaceNamed, "ArchiveFieldPlaceNamed", "Feld {0} („{1}“)"},
    {FieldText::ArchiveSamplePlace, "ArchiveSamplePlace", "Probe {0}"},
    {FieldText::ArchiveSamplePlaceDated, "ArchiveSamplePlaceDated", "Probe {0} vom {1}"},
    {FieldText::ArchiveSamplePlaceInField, "ArchiveSamplePlaceInField", "Probe {0} im Feld „{1}“"},
    {FieldText::ArchiveSamplePlaceDatedInField, "ArchiveSamplePlaceDatedInField", "Probe {0} vom {1} im Feld „{2}“"},
    {FieldText::ArchiveNewer, "ArchiveNewer",
     "Das Archiv stammt aus einer neueren Version von Talvenor (Format {0}) und kann hier nicht gelesen werden."},
    {FieldText::ArchiveNotLists, "ArchiveNotLists", "„felder“ und „proben“ müssen Listen sein"},
    {FieldText::ArchiveFieldIdTwice, "ArchiveFieldIdTwice", "seine Kennung kommt doppelt vor"},
    {FieldText::ArchiveSampleIdTwice, "ArchiveSampleIdTwice", "ihre Kennung kommt doppelt vor"},
    {FieldText::ArchiveSampleFieldMissing, "ArchiveSampleFieldMissing", "ihr Feld steht nicht in der Datei"},
    {FieldText::ArchiveUnreadableNotList, "ArchiveUnreadableNotList", "„unlesbar“ muss eine Liste sein"},
    {FieldText::ArchiveUnreadableNotObject, "ArchiveUnreadableNotObject", "ein unlesbarer Eintrag ist kein Objekt"},
    {FieldText::ArchiveUnreadableKind, "ArchiveUnreadableKind", "„art“ eines unlesbaren Eintrags ist unbekannt"},
    {FieldText::ArchiveDamaged, "ArchiveDamaged", "Die Archivdatei ist beschädigt und wurde nicht übernommen: {0}."},
    {FieldText::RecordDamaged, "RecordDamaged", "Ein gesicherter Eintrag ist beschädigt: {0}."},
    {FieldText::ArchiveTooLargeForMemory, "ArchiveTooLargeForMemory",
     "Die Archivdatei ist zu groß für den Speicher dieses Geräts und wurde nicht übernommen."},
    {FieldText::RecordTooLargeForMemory, "RecordTooLargeForMemory",
     "Ein gesicherter Eintrag ist zu groß für den Speicher dieses Geräts."},
    {FieldText::ArchiveTooLarge, "ArchiveTooLarge",
     "Die Archivdatei ist zu groß und wurde nicht übernommen: sie hat {0} MiB, ein Archiv darf höchstens {1} MiB groß "
     "sein."},
    {FieldText::ArchiveNotTalvenor, "ArchiveNotTalvenor", "Die Datei ist kein Talvenor-Archiv."},
    {FieldText::UnexpectedContent, "UnexpectedContent", "unerwarteter Inhalt"},
    {FieldText::JsonTooLargeForMemory, "JsonTooLargeForMemory", "zu groß für den Speicher dieses Geräts"},
    {FieldText::JsonInvalid, "JsonInvalid", "kein gültiges JSON"},
    {FieldText::JsonInvalidAt, "JsonInvalidAt", "kein gültiges JSON (bei Byte {0})"},
    {FieldText::JsonNumberTooLarge, "JsonNumberTooLarge", "die Zahl {0} (Zeile {1}) ist zu groß"},
    {FieldText::KeyTooLarge, "KeyTooLarge", "„{0}“ ist {1} und damit zu groß"},
    {FieldText::KeyNotUtf8, "KeyNotUtf8", "„{0}“ ist kein gültiger UTF-8-Text"},
    {FieldText::KeyNul, "KeyNul", "„{0}“ enthält ein Nullzeichen"},
    {FieldText::KeyEmpty, "KeyEmpty", "„{0}“ ist leer"},
    {FieldText::KeyRange, "KeyRange", "„{0}“ ist {1}, erlaubt sind {2} bis {3}"},
    {FieldText::KeyAboveRange, "KeyAboveRange", "„{0}“ ist {1}, erlaubt ist mehr als {2} und höchstens {3}"},
    {FieldText::KeyBelowRange, "KeyBelowRange", "„{0}“ ist {1}, erlaubt sind {2} bis unter {3}"},
    {FieldText::SnapshotUnreadable, "SnapshotUnreadable", "„sitzung“ ist keine lesbare Probe: {0}"},
    {FieldText::SnapshotOtherPanel, "SnapshotOtherPanel", "„formular“ ist {0}, „sitzung“ aber {1}"},
    {FieldText::SnapshotOtherFigure, "SnapshotOtherFigure", "„{0}“ ist {1}, „sitzung“ zeigt aber {2}"},
    {FieldText::FigureNotGiven, "FigureNotGiven", "nicht angegeben"},
    {FieldText::FigureNoValue, "FigureNoValue", "keinen Wert"},
    {FieldText::SnapshotOtherFigures, "SnapshotOtherFigures", "die Zahlen passen nicht zu „sitzung“"},
    {FieldText::CountOneField, "CountOneField", "1 Feld"},
    {FieldText::CountFields, "CountFields", "{0} Felder"},
    {FieldText::CountOneSample, "CountOneSample", "1 Probe"},
    {FieldText::CountSamples, "CountSamples", "{0} Proben"},
    {FieldText::Merged, "Merged", "{0} und {1} übernommen."},
    {FieldText::Merging, "Merging", "{0} und {1} werden übernommen … {2} %"},
    {FieldText::MergeOneUnreadable, "MergeOneUnreadable", "1 unlesbarer Eintrag des Archivs wurde nicht übernommen."},
    {FieldText::MergeUnreadable, "MergeUnreadable", "{0} unlesbare Einträge des Archivs wurden nicht übernommen."},
    {FieldText::MergeOneHeld, "MergeOneHeld",
     "1 Eintrag wurde nicht übernommen, weil das Gerät unter derselben Kennung einen unlesbaren Eintrag hält."},
    {FieldText::MergeHeld, "MergeHeld",
     "{0} Einträge wurden nicht übernommen, weil das Gerät unter derselben Kennung unlesbare Einträge hält."},
    {FieldText::MergeOneWithoutField, "MergeOneWithoutField",
     "1 Probe wurde nicht übernommen, weil ihr Feld nicht übernommen wurde."},
    {FieldText::MergeWithoutField, "MergeWithoutField",
     "{0} Proben wurden nicht übernommen, weil ihr Feld nicht übernommen wurde."},
    {FieldText::MergePartly, "MergePartly",
     "Das Archiv wurde nur zum Teil übernommen: {0} und {1} sind auf dem Gerät. Bitte das Archiv noch einmal "
     "importieren; was schon da ist, wird nicht doppelt übernommen."},
    {FieldText::PartOfOneField, "PartOfOneField", "{0} von 1 Feld"},
    {FieldText::PartOfFields, "PartOfFields", "{0} von {1} Feldern"},
    {FieldText::PartOfOneSample, "PartOfOneSample", "{0} von 1 Probe"},
    {FieldText::PartOfSamples, "PartOfSamples", "{0} von {1} Proben"},
    {FieldText::PartUnreadable, "PartUnreadable", "Die Probe kann nicht gelesen werden: {0}."},
    {FieldText::PartLine, "PartLine", "Zeile {0} {1}"},
    {FieldText::PartNotASample, "PartNotASample", "ist keine Probe von Talvenor"},
    {FieldText::PartChecksum, "PartChecksum",
     "passt nicht zur Prüfsumme: die Probe wurde verändert oder ist unvollständig"},
    {FieldText::PartNoPanel, "PartNoPanel", "nennt kein Formular"},
    {FieldText::PartNoCounter, "PartNoCounter", "enthält keinen gültigen Zähler"},
    {FieldText::PartMissingControl, "PartMissingControl", "sollte „{0}“ enthalten"},
    {FieldText::PartBadTick, "PartBadTick", "ist kein gültiges Häkchen"},
    {FieldText::PartBadText, "PartBadText", "enthält keinen gültigen Text für „{0}“"},
    {FieldText::PartTooMuch, "PartTooMuch", "ist zu viel"},
    {FieldText::PanelErntetermin, "PanelErntetermin", "Erntetermin"},
    {FieldText::PanelFrischmasse, "PanelFrischmasse", "Frischmasse"},
    {FieldText::PanelTrockenmasse, "PanelTrockenmasse", "Trockenmasse"},
    {FieldText::PanelKornertrag, "PanelKornertrag", "Kornertrag"},
    {FieldText::FiguresDryMatter, "FiguresDryMatter", "TM {0} %"},
    {FieldText::FiguresYield, "FiguresYield", "{0} dt/ha"},
    {FieldText::FiguresGrain, "FiguresGrain", "Korn {0}"},
    {FieldText::FiguresCcm, "FiguresCcm", "CCM {0}"},
    {FieldText::FiguresPlants, "FiguresPlants", "{0} Pflanzen"},
    {FieldText::FiguresNone, "FiguresNone", "ohne Ergebnis"},
    {FieldText::Percent, "Percent", "{0} %"},
    {FieldText::SeasonCsvHeader, "SeasonCsvHeader",
     "Feld;Datum;Formular;TM %;Frischmasse dt/ha;Trockenmasse dt/ha;Korn dt/ha;CCM dt/ha;Pflanzen"},
};

}  // namespace

std::span<const FieldTextRow> fieldTextRows()
{
    return table;
}

std::string_view fieldText(FieldText text)
{
    return germanOf(table, text);
}

std::string_view fieldText(std::string_view key)
{
    return germanOfKey(table, key);
}

std::string fieldText(FieldText text, std::initializer_list<std::string_view> values)
{
    return fillSlots(fieldText(text), values);
}

std::string fieldNameTakenMessage(const std::string& name)
{
    return "Ein Feld namens „" + name + "“ gibt es schon.";
}

std::string fieldDetailsSavedMessage(const std::string& name)
{
    return "Angaben zum Feld „" + name + "“ gespeichert.";
}

std::string recordsNotSavedMessage(const std::string& reason)
{
    return "Nicht auf dem Gerät gesichert: " + reason + ". Bis zum Schließen der Seite bleibt es erhalten.";
}

std::string recordsNotReadMessage(const std::string& reason)
{
    return "Die gesicherten Felder und Proben können nicht gelesen werden: " + reason + ".";
}

std::string unreadableRecordsNote(std::size_t fields, std::size_t samples)
{
    if (fields + samples == 0)
        return {};
    const auto n = [](std::size_t k, const char* one, const char* many) {
        return std::to_string(k) + " " + (k == 1 ? one : many);
    };
    std::string what;
    if (fields > 0)
        what = n(fields, "Feld", "Felder");
    if (samples > 0)
        what += (what.empty() ? "" : " und ") + n(samples, "Probe", "Proben");
    if (fields + samples > 1)
        return what + " können nicht gelesen werden; sie bleiben gespeichert und gehen ins Archiv.";
    return what + " kann nicht gelesen werden; " + (fields ? "es" : "sie") + " bleibt gespeichert und geht ins Archiv.";
}

}  // namespace talvenor
