#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace talvenor {

// The German words of the field's view and the samples, for both shells,
// which ask for them by key (the page through web/web_shell.h), and every
// message of the records, their store, the archive and the forecast: the
// season's code holds no German of its own.
enum class FieldText {
    SaveSample,  // the button that saves the visible panel as a sample
    Fields,  // the button that opens the field's view
    FieldsTitle,  // the field's view's title
    ChooseField,  // the prompt of the save dialog
    Save,  // its confirming button
    Cancel,
    OpenSample,
    MoveSample,  // moves the chosen sample to another field
    MovePrompt,
    DeleteSample,
    SampleDeleted,  // the notice after a delete, with the "Rückgängig" button
    ExportArchive,
    ImportArchive,
    ReadingArchive,  // while the page reads an archive chosen to import
    ReadingSamples,  // an act waits for the season's samples, which the page still reads
    SeasonIncomplete,  // the samples' reading failed part way: the acts on the season are refused
    ArchiveTooBigForMemory,  // an archive whose reading took more memory than the page has
    ArchiveNotRead,  // an archive whose reading failed in a way no check foresaw
    SeasonExport,
    SeasonFields,
    AllFields,
    Export,
    PrintReport,
    // The weather and the harvest plan, as the shells' buttons and boxes say them.
    LoadWeather,  // the button and file dialog that read DWD's weather files
    WeatherFiles,  // the open dialog's type of them
    ReadingWeather,  // while a picked weather file is read
    HarvestPlan,  // the button and the view of the plan
    PlanCapacity,  // the chopper's capacity box
    PlanFields,  // the choice of the fields planned
    ComputePlan,  // the button that plans anew after a change
    SavePlanCsv,
    SavePlanPdf,  // the desktop's
    PrintPlan,  // the page's, through its print stylesheet
    PlanCsvFiles,  // the save dialog's type of the plan's CSV
    PlanPdfFiles,
    PlanPdfNotMade,  // the desktop's PDF could not be made
    ColumnDay,  // the plan's day table
    ColumnArea,
    ColumnTonnes,
    ColumnWindow,  // the plan's field table
    ColumnChopped,
    ColumnMethod,  // the forecast's method in the field's view
    Target,  // the forecast's target DM
    Advisor,  // the advisor's name on the report
    ColumnField,
    ColumnLastSample,
    ColumnDryMatter,
    ColumnFigures,
    ColumnDate,
    ColumnPanel,
    NoFields,
    NoSamples,
    ChartWithoutSamples,  // in the chart's frame, where no sample has a DM share
    ChartDescription,  // the chart for a screen reader, before the count of samples
    ChartOneSample,
    ChartSamples,  // after a count other than one
    ChartTargetBand,  // after the count
    Forecast,
    Margin,  // the accessible name of the line below a yield
    Close,
    NoRecordsFile,  // neither XDG_DATA_HOME nor HOME says where the records go
    ArchiveFiles,  // the file dialogs' type of the archive
    ReportFiles,  // the save dialog's type of the printed report
    SeasonFiles,  // the save dialog's type of the season's export
    CannotShow,  // in place of a sample's figures that cannot be shown
    EditField,  // the button and dialog that change a field's details
    FieldName,  // the boxes of a field's details, also named in their messages
    FieldVariety,
    FieldMaturity,
    FieldSown,
    FieldArea,
    FieldLatitude,
    FieldLongitude,
    FieldNotes,
    SearchFields,  // the search box above the field list
    SortFields,  // the choice of the list's order, and its three orders
    SortByName,
    SortByLastSample,
    SortByTargetDate,
    ColumnTargetDate,
    TargetReached,  // in the list's target-date column: the target is reached
    TargetEarliest,  // there before a day where the rise may be flat
    NoMatchingFields,  // in place of the list where no field matches the search
    // The records' refusals, said by both shells.
    NoSuchSample,
    NoSuchField,
    NoSuchSampleField,  // a sample whose field is not there
    FieldNeedsName,
    FieldNameControl,  // a name with a control character
    SampleDateInvalid,
    NothingToUndo,
    ActFailed,  // an act on the records that failed in a way no check foresaw
    NewerVersionStored,  // why the page cannot open its stored records: a newer version's
    // The field's details refused, "{0}" the box's name; "{1}" and "{2}" a
    // range's ends, or "{1}" the text typed.
    FieldNameInvalid,
    DetailInvalid,
    DetailControl,
    DetailControlButBreaks,  // the notes, which may hold tabs and line breaks
    DetailNotADate,
    DetailWholeRange,
    DetailAboveRange,
    DetailWithinRange,
    DetailNotWhole,
    DetailNotNumber,
    DetailNotNumberPoint,  // a point where the box takes a decimal comma
    DetailNotTypedDate,
    // A sample's notices: "{0}" its date, "{1}" its field's name.
    SampleSaved,
    SampleSaving,
    SampleNotSaved,
    SampleMoved,
    // The harvest forecast and its refusals; "{0}" the target, then dates.
    ForecastNoSample,
    ForecastTooFar,
    ForecastTargetRange,
    ForecastNeedsSample,
    ForecastDryMatterRange,
    ForecastNoRise,
    ForecastReached,
    ForecastEarliest,
    ForecastBetween,
    // The printed report: its lines about the field, "{0}" each line's value.
    ReportTitle,
    ReportVariety,
    ReportMaturity,
    ReportSown,
    ReportArea,
    ReportPlace,
    ReportNotes,
    ReportAsOf,
    ReportAsOfAdvisor,
    // The report's yields, target and legend: "{0}" a figure, "{1}" its
    // sample's date (the total: "{1}" the field's area).
    ReportYields,
    ReportNoYields,
    ReportFreshYield,
    ReportDryYield,
    ReportGrainYield,
    ReportCcmYield,
    ReportTotal,
    ReportTarget,
    ReportLegendBand,
    ReportLegendForecast,
    ReportLegendWeatherForecast,  // the dashed line where the weather gave the day
    ReportLegendSamples,
    // The compass points after a latitude or longitude.
    North,
    South,
    East,
    West,
    // Why the desktop's database failed, for the messages below.
    StoreNotADatabase,
    StoreCorrupt,
    StoreFull,
    StoreReadOnly,
    StoreCannotOpenFile,
    StoreNoPermission,
    StoreLocked,
    StoreInputOutput,
    StoreNoMemory,
    // SQLite's own English message.
    StoreSqliteSays,
    // "{0}" the database's path, "{1}" the reason or the newer schema.
    StoreNotOpened,
    StoreFailed,
    StoreNewer,
    // A stored or archived value refused, "{0}" its key.
    KeyMissing,
    KeyNotText,
    KeyNotNumber,
    KeyNotWhole,
    KeyNotDate,
    KeyNotId,
    KeyNotCount,
    KeyUnknown,
    KeyInvalid,
    KeyWrongKind,
    // "{1}" the value, "{2}" and "{3}" the range's ends.
    KeyWholeRange,
    // A file chosen to import that is none: "{0}" its name, "{1}" what it is.
    FileNotAnArchive,
    FileUnreadable,
    FileFolder,
    FilePipe,
    FileDevice,
    FileSocket,
    FileIrregular,
    // The archive's refusals; a record's place ("Feld 2 („Nord“)") goes before its detail.
    ArchiveFieldNotObject,
    ArchiveSampleNotObject,
    ArchiveFieldPlace,
    ArchiveFieldPlaceNamed,
    ArchiveSamplePlace,
    ArchiveSamplePlaceDated,
    ArchiveSamplePlaceInField,
    ArchiveSamplePlaceDatedInField,
    ArchiveNewer,
    ArchiveNotLists,
    ArchiveFieldIdTwice,
    ArchiveSampleIdTwice,
    ArchiveSampleFieldMissing,
    ArchiveUnreadableNotList,
    ArchiveUnreadableNotObject,
    ArchiveUnreadableKind,
    ArchiveDamaged,
    RecordDamaged,
    ArchiveTooLargeForMemory,
    RecordTooLargeForMemory,
    ArchiveTooLarge,
    ArchiveNotTalvenor,
    UnexpectedContent,
    JsonTooLargeForMemory,
    JsonInvalid,
    JsonInvalidAt,
    JsonNumberTooLarge,
    KeyTooLarge,
    KeyNotUtf8,
    KeyNul,
    KeyEmpty,
    KeyRange,
    KeyAboveRange,
    KeyBelowRange,
    SnapshotUnreadable,
    SnapshotOtherPanel,
    SnapshotOtherFigure,
    FigureNotGiven,
    FigureNoValue,
    SnapshotOtherFigures,
    // An archive's merge: its counts, and its sentences after them.
    CountOneField,
    CountFields,
    CountOneSample,
    CountSamples,
    Merged,
    Merging,
    MergeOneUnreadable,
    MergeUnreadable,
    MergeOneHeld,
    MergeHeld,
    MergeOneWithoutField,
    MergeWithoutField,
    MergePartly,
    PartOfOneField,
    PartOfFields,
    PartOfOneSample,
    PartOfSamples,
    // A sample's part of the session refused: "{0}" the line and why, as "Zeile {0} {1}".
    PartUnreadable,
    PartLine,
    PartNotASample,
    PartChecksum,
    PartNoPanel,
    PartNoCounter,
    PartMissingControl,
    PartBadTick,
    PartBadText,
    PartTooMuch,
    // The panels as the list, the report and the season's file name them.
    PanelErntetermin,
    PanelFrischmasse,
    PanelTrockenmasse,
    PanelKornertrag,
    // A sample's figures in the list, "{0}" each number.
    FiguresDryMatter,
    FiguresYield,
    FiguresGrain,
    FiguresCcm,
    FiguresPlants,
    FiguresNone,
    Percent,
    // The season's file's first line, its line end apart.
    SeasonCsvHeader,
};

// One row of the table: the key the page asks by, and the German text, a
// template where "{0}", "{1}" ... take values (text/slots.h).
struct FieldTextRow {
    FieldText text;
    std::string_view key;
    std::string_view german;
};
std::span<const FieldTextRow> fieldTextRows();

std::string_view fieldText(FieldText text);
// The text of a key such as "SaveSample"; "" for an unknown key.
std::string_view fieldText(std::string_view key);
// A template's text with its slots filled, the first value "{0}".
std::string fieldText(FieldText text, std::initializer_list<std::string_view> values);

// Above the field's view where stored records cannot be read: "1 Probe kann
// nicht gelesen werden; sie bleibt gespeichert und geht ins Archiv."; empty
// for none.
// "Ein Feld namens „Nordschlag“ gibt es schon."
std::string fieldNameTakenMessage(const std::string& name);
// "Angaben zum Feld „Nord“ gespeichert."
std::string fieldDetailsSavedMessage(const std::string& name);

// The page's store of the records, naming the browser's reason (storage.js):
// a write that failed, and a reading that failed.
std::string recordsNotSavedMessage(const std::string& reason);
std::string recordsNotReadMessage(const std::string& reason);

std::string unreadableRecordsNote(std::size_t fields, std::size_t samples);

}  // namespace talvenor
