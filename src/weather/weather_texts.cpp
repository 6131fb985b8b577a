#include "weather/weather_texts.h"

#include "numbers/civil_date.h"
#include "text/slots.h"
#include "text/text_table.h"

#include <cstdio>

namespace talvenor {

namespace {

constexpr WeatherTextRow table[] = {
    {WeatherText::DwdTooLarge, "DwdTooLarge",
     "Die Wetterdatei ist zu groß: Mehr als {0} MiB sind keine tägliche Stationsmessung des DWD."},
    {WeatherText::DwdEmpty, "DwdEmpty", "Die Wetterdatei ist leer."},
    {WeatherText::DwdNotDwd, "DwdNotDwd",
     "Die Datei ist keine Tageswerte-Datei des DWD (produkt_klima_tag_…): Ihrer ersten Zeile fehlen die "
     "Spalten STATIONS_ID und MESS_DATUM."},
    {WeatherText::DwdColumnMissing, "DwdColumnMissing", "Der Wetterdatei fehlt die Spalte {0}."},
    {WeatherText::DwdColumnTwice, "DwdColumnTwice", "Die Wetterdatei nennt die Spalte {0} zweimal."},
    {WeatherText::DwdFieldCount, "DwdFieldCount",
     "Zeile {0} der Wetterdatei hat {1} Felder, ihre erste Zeile nennt {2} Spalten."},
    {WeatherText::DwdTooManyFields, "DwdTooManyFields",
     "Zeile {0} der Wetterdatei hat mehr Felder, als ihre erste Zeile Spalten nennt ({1})."},
    {WeatherText::DwdStationInvalid, "DwdStationInvalid", "Zeile {0} der Wetterdatei: „{1}“ ist keine Stationsnummer."},
    {WeatherText::DwdOtherStation, "DwdOtherStation",
     "Zeile {0} der Wetterdatei gehört zur Station {1}, die Datei beginnt mit Station {2}."},
    {WeatherText::DwdDateInvalid, "DwdDateInvalid",
     "Zeile {0} der Wetterdatei: „{1}“ ist kein Datum der Form JJJJMMTT."},
    {WeatherText::DwdDateOutOfOrder, "DwdDateOutOfOrder",
     "Zeile {0} der Wetterdatei: Der {1} kommt nach einem späteren Tag."},
    {WeatherText::DwdDateTwice, "DwdDateTwice", "Zeile {0} der Wetterdatei: Der {1} steht zum zweiten Mal da."},
    {WeatherText::DwdNotANumber, "DwdNotANumber", "Zeile {0} der Wetterdatei: {1} „{2}“ ist keine Zahl."},
    {WeatherText::DwdOutOfRange, "DwdOutOfRange",
     "Zeile {0} der Wetterdatei: {1} {2} °C liegt außerhalb von −80 bis 60 °C."},
    {WeatherText::DwdMinAboveMax, "DwdMinAboveMax",
     "Zeile {0} der Wetterdatei: Das Tagesminimum (TNK) liegt über dem Tagesmaximum (TXK)."},
    {WeatherText::DwdNoDays, "DwdNoDays", "Die Wetterdatei enthält keinen Tag."},
    {WeatherText::GeoTooLarge, "GeoTooLarge",
     "Die Stationsdatei ist zu groß: Mehr als {0} MiB sind keine Stationsbeschreibung des DWD."},
    {WeatherText::GeoEmpty, "GeoEmpty", "Die Stationsdatei ist leer."},
    {WeatherText::GeoNotGeography, "GeoNotGeography",
     "Die Datei ist keine Stationsbeschreibung des DWD (Metadaten_Geographie_…): Ihrer ersten Zeile fehlen die "
     "Spalten Stations_id, Geogr.Breite und Geogr.Laenge."},
    {WeatherText::GeoColumnMissing, "GeoColumnMissing", "Der Stationsdatei fehlt die Spalte {0}."},
    {WeatherText::GeoColumnTwice, "GeoColumnTwice", "Die Stationsdatei nennt die Spalte {0} zweimal."},
    {WeatherText::GeoFieldCount, "GeoFieldCount",
     "Zeile {0} der Stationsdatei hat {1} Felder, ihre erste Zeile nennt {2} Spalten."},
    {WeatherText::GeoTooManyFields, "GeoTooManyFields",
     "Zeile {0} der Stationsdatei hat mehr Felder, als ihre erste Zeile Spalten nennt ({1})."},
    {WeatherText::GeoStationInvalid, "GeoStationInvalid",
     "Zeile {0} der Stationsdatei: „{1}“ ist keine Stationsnummer."},
    {WeatherText::GeoOtherStation, "GeoOtherStation",
     "Zeile {0} der Stationsdatei gehört zur Station {1}, die Datei beginnt mit Station {2}."},
    {WeatherText::GeoNotANumber, "GeoNotANumber", "Zeile {0} der Stationsdatei: {1} „{2}“ ist keine Zahl."},
    {WeatherText::GeoOutOfRange, "GeoOutOfRange",
     "Zeile {0} der Stationsdatei: {1} {2} liegt außerhalb von {3} bis {4}."},
    {WeatherText::GeoDateInvalid, "GeoDateInvalid",
     "Zeile {0} der Stationsdatei: {1} „{2}“ ist kein Datum der Form JJJJMMTT."},
    {WeatherText::GeoPeriodReversed, "GeoPeriodReversed",
     "Zeile {0} der Stationsdatei: Der Zeitraum endet am {2}, vor seinem Beginn am {1}."},
    {WeatherText::GeoPeriodTwice, "GeoPeriodTwice",
     "Zeile {0} der Stationsdatei: Ein Zeitraum ab dem {1} steht schon in einer früheren Zeile."},
    {WeatherText::GeoNameMissing, "GeoNameMissing", "Zeile {0} der Stationsdatei nennt keinen Stationsnamen."},
    {WeatherText::GeoNameInvalid, "GeoNameInvalid",
     "Zeile {0} der Stationsdatei: Der Stationsname enthält Steuer- oder Formatzeichen."},
    {WeatherText::GeoNameTooLong, "GeoNameTooLong",
     "Zeile {0} der Stationsdatei: Der Stationsname ist länger als {1} Zeichen."},
    {WeatherText::GeoNoRows, "GeoNoRows", "Die Stationsdatei enthält keine Zeile zu einer Station."},
    {WeatherText::SumNoWeather, "SumNoWeather", "Es gibt keine Wetterdaten für die Temperatursumme."},
    {WeatherText::SumStartsLater, "SumStartsLater",
     "Die Temperatursumme beginnt am {0}, die Wetterdaten aber erst am {1}."},
    {WeatherText::SumGapTooLong, "SumGapTooLong",
     "Den Wetterdaten fehlen ab dem {0} {1} Tage; aufgefüllt werden höchstens {2} Tage in Folge."},
    {WeatherText::SumStartInvalid, "SumStartInvalid", "Der Beginn der Temperatursumme ist ungültig."},
    {WeatherText::ForecastTargetInvalid, "ForecastTargetInvalid", "Die Ziel-TM muss zwischen {0} und {1} % liegen."},
    {WeatherText::ForecastSownOtherYear, "ForecastSownOtherYear", "Das Saatdatum {0} liegt nicht in der Saison {1}."},
    {WeatherText::ForecastSampleInvalid, "ForecastSampleInvalid",
     "Die Probe vom {0} hat keinen TM-Gehalt zwischen 0 und 100 %."},
    {WeatherText::ForecastSampleDateInvalid, "ForecastSampleDateInvalid", "Das Datum einer Probe ist ungültig."},
    {WeatherText::ForecastSampleBeforeStart, "ForecastSampleBeforeStart",
     "Die Probe vom {0} liegt vor dem Beginn der Temperatursumme am {1}."},
    {WeatherText::ForecastSampleLeftOut, "ForecastSampleLeftOut",
     "Die Probe vom {0} liegt nach den Wetterdaten und der Vorhersage und zählt noch nicht."},
    {WeatherText::ForecastSamplesLeftOut, "ForecastSamplesLeftOut",
     "Die Proben vom {0} liegen nach den Wetterdaten und der Vorhersage und zählen noch nicht."},
    {WeatherText::ForecastMaturityMissing, "ForecastMaturityMissing",
     "Ohne Probe braucht die Vorhersage die Reifezahl des Felds."},
    {WeatherText::ForecastMaturityOutside, "ForecastMaturityOutside",
     "Für die Reifezahl S{0} gibt es keine veröffentlichte Temperatursumme (nur S{1} bis S{2})."},
    {WeatherText::ForecastFlat, "ForecastFlat",
     "Keine Vorhersage: Die TM der Proben steigt mit der Temperatursumme nicht."},
    {WeatherText::ForecastFalling, "ForecastFalling",
     "Keine Vorhersage: Die TM der Proben fällt mit steigender Temperatursumme."},
    {WeatherText::ForecastNotThisYear, "ForecastNotThisYear",
     "Keine Vorhersage: {0} % TM werden bis zum {1} nicht erreicht."},
    {WeatherText::ForecastNoWeatherAhead, "ForecastNoWeatherAhead",
     "Keine Vorhersage: Nach dem {0} fehlen Vorhersage und Vorjahre in den Wetterdaten."},
    {WeatherText::ForecastWeatherInvalid, "ForecastWeatherInvalid",
     "Die Wetterdaten vom {0} sind keine gültigen Temperaturen."},
    {WeatherText::ForecastNumbers, "ForecastNumbers",
     "Keine Vorhersage: Die Rechnung liegt außerhalb des darstellbaren Bereichs."},
    {WeatherText::ForecastMethodFit, "ForecastMethodFit", "Temperatursumme, Ausgleichsgerade der Proben"},
    {WeatherText::ForecastMethodOneSample, "ForecastMethodOneSample",
     "Temperatursumme, eine Probe mit 0,06 %-Punkten je °Cd"},
    {WeatherText::ForecastMethodMaturity, "ForecastMethodMaturity", "Temperatursumme der Reifezahl (LfL Bayern)"},
    {WeatherText::PlanCapacityInvalid, "PlanCapacityInvalid",
     "Die Leistung des Häckslers muss über 0 und höchstens {0} ha am Tag liegen."},
    {WeatherText::PlanNoFields, "PlanNoFields", "Der Ernteplan braucht mindestens ein Feld."},
    {WeatherText::PlanTooManyFields, "PlanTooManyFields", "Der Ernteplan nimmt höchstens {0} Felder."},
    {WeatherText::PlanAreaInvalid, "PlanAreaInvalid",
     "Feld {0} des Ernteplans: Die Fläche muss über 0 und höchstens {1} ha liegen."},
    {WeatherText::PlanYieldInvalid, "PlanYieldInvalid",
     "Feld {0} des Ernteplans: Der Frischmasseertrag muss zwischen 0 und {1} dt/ha liegen."},
    {WeatherText::PlanWindowInvalid, "PlanWindowInvalid",
     "Feld {0} des Ernteplans: Der Tag mit 35 % TM liegt vor dem Tag der Ziel-TM."},
    {WeatherText::PlanDayInvalid, "PlanDayInvalid",
     "Feld {0} des Ernteplans: Sein Tag der Ziel-TM oder der 35 % TM liegt außerhalb jeder Saison."},
    {WeatherText::PlanTooLong, "PlanTooLong", "Der Ernteplan würde länger als {0} Tage dauern."},
    {WeatherText::MosmixTooLarge, "MosmixTooLarge",
     "Die Vorhersagedatei ist zu groß: Mehr als {0} MiB sind keine MOSMIX-Vorhersage einer Station."},
    {WeatherText::MosmixDoctype, "MosmixDoctype",
     "Die Vorhersagedatei enthält eine DOCTYPE-Angabe; eine MOSMIX-Vorhersage des DWD hat keine, und sie wird "
     "nicht gelesen."},
    {WeatherText::MosmixNotXml, "MosmixNotXml", "Die Vorhersagedatei ist in Zeile {0} kein gültiges XML."},
    {WeatherText::MosmixTooDeep, "MosmixTooDeep",
     "Die Vorhersagedatei ist in Zeile {0} tiefer als {1} Ebenen verschachtelt; so ist keine MOSMIX-Vorhersage "
     "aufgebaut."},
    {WeatherText::MosmixNotKml, "MosmixNotKml", "Die Datei ist keine KML-Datei (kml:kml fehlt)."},
    {WeatherText::MosmixNotMosmix, "MosmixNotMosmix",
     "Die KML-Datei ist keine MOSMIX-Vorhersage des DWD: Ihr fehlt dwd:ProductDefinition mit "
     "dwd:ForecastTimeSteps."},
    {WeatherText::MosmixNoSteps, "MosmixNoSteps", "Die MOSMIX-Vorhersage nennt keine Zeitschritte (dwd:TimeStep)."},
    {WeatherText::MosmixTooManySteps, "MosmixTooManySteps",
     "Die MOSMIX-Vorhersage nennt mehr als {0} Zeitschritte; MOSMIX_L reicht 240 Stunden weit."},
    {WeatherText::MosmixStepInvalid, "MosmixStepInvalid",
     "Der Zeitschritt „{0}“ der MOSMIX-Vorhersage ist keine volle Stunde in UTC (JJJJ-MM-TTTHH:00:00Z)."},
    {WeatherText::MosmixStepOrder, "MosmixStepOrder",
     "Der Zeitschritt {0} der MOSMIX-Vorhersage kommt nach einem späteren oder steht zweimal da."},
    {WeatherText::MosmixNoStation, "MosmixNoStation",
     "Die MOSMIX-Vorhersage enthält keine Station (kml:Placemark mit kml:name)."},
    {WeatherText::MosmixStations, "MosmixStations",
     "Die MOSMIX-Vorhersage enthält mehr als eine Station; geladen wird die Datei einer einzelnen Station."},
    {WeatherText::MosmixNoTemperature, "MosmixNoTemperature",
     "Der MOSMIX-Vorhersage fehlt die Temperatur in 2 m Höhe (TTT)."},
    {WeatherText::MosmixElementTwice, "MosmixElementTwice", "Die MOSMIX-Vorhersage nennt {0} zweimal."},
    {WeatherText::MosmixCount, "MosmixCount", "Die MOSMIX-Vorhersage nennt für {0} {1} Werte, aber {2} Zeitschritte."},
    {WeatherText::MosmixNotANumber, "MosmixNotANumber",
     "Die MOSMIX-Vorhersage: {0} zum Zeitschritt {1}, „{2}“, ist keine Zahl."},
    {WeatherText::MosmixOutOfRange, "MosmixOutOfRange",
     "Die MOSMIX-Vorhersage: {0} zum Zeitschritt {1}, {2} °C, liegt außerhalb von −80 bis 60 °C."},
    {WeatherText::MosmixNotXmlUnplaced, "MosmixNotXmlUnplaced", "Die Vorhersagedatei ist kein gültiges XML."},
    {WeatherText::MosmixTooDeepUnplaced, "MosmixTooDeepUnplaced",
     "Die Vorhersagedatei ist tiefer als {0} Ebenen verschachtelt; so ist keine MOSMIX-Vorhersage aufgebaut."},
    {WeatherText::MosmixPositionInvalid, "MosmixPositionInvalid",
     "Die Lage der Station in der MOSMIX-Vorhersage, „{0}“, ist keine Angabe Länge,Breite,Höhe in Grad mit "
     "Dezimalpunkt (kml:coordinates)."},
    {WeatherText::MosmixPositionOffGlobe, "MosmixPositionOffGlobe",
     "Die Lage der Station in der MOSMIX-Vorhersage, „{0}“, liegt nicht auf der Erde: Die Breite reicht von −90 "
     "bis 90°, die Länge von −180 bis 180°."},
    {WeatherText::MosmixTooMuchMarkup, "MosmixTooMuchMarkup",
     "Die Vorhersagedatei enthält mehr als {0} XML-Tags; so viele hat keine MOSMIX-Vorhersage einer Station."},
    {WeatherText::RecordNotJson, "RecordNotJson", "Die Wetterdaten sind kein JSON-Objekt, wie Talvenor es schreibt."},
    {WeatherText::RecordKey, "RecordKey", "Die Wetterdaten haben den unbekannten Schlüssel „{0}“."},
    {WeatherText::RecordValue, "RecordValue", "In den Wetterdaten ist „{0}“ nicht {1}."},
    {WeatherText::RecordKindExpected, "RecordKindExpected", "„beobachtet“ oder „vorhersage“"},
    {WeatherText::RecordStationExpected, "RecordStationExpected",
     "die Kennung einer DWD-Station (Ziffern und Buchstaben, höchstens 16)"},
    {WeatherText::RecordNameExpected, "RecordNameExpected", "ein Name ohne Steuerzeichen von höchstens 400 Bytes"},
    {WeatherText::RecordLatitudeExpected, "RecordLatitudeExpected", "eine Breite von −90 bis 90 Grad"},
    {WeatherText::RecordLongitudeExpected, "RecordLongitudeExpected", "eine Länge von −180 bis 180 Grad"},
    {WeatherText::RecordPlaceExpected, "RecordPlaceExpected", "zusammen mit Breite und Länge angegeben"},
    {WeatherText::RecordIdExpected, "RecordIdExpected", "die Kennung aus Art und Station"},
    {WeatherText::RecordDaysExpected, "RecordDaysExpected", "eine Liste von Tagen"},
    {WeatherText::RecordDayShape, "RecordDayShape",
     "Er ist nicht [JJJJMMTT, Minimum, Maximum, Mittel] mit einem gültigen Datum und Zahlen oder null."},
    {WeatherText::RecordDayValues, "RecordDayValues",
     "Seine Temperaturen liegen außerhalb von −80 bis 60 °C oder das Minimum über dem Maximum."},
    {WeatherText::RecordDay, "RecordDay", "Tag {0} der Wetterdaten: {1}"},
    {WeatherText::RecordDayOrder, "RecordDayOrder", "Tag {0} der Wetterdaten steht nicht nach dem Tag davor."},
    {WeatherText::RecordTooLarge, "RecordTooLarge",
     "Die Wetterdaten sind größer als {0} MiB; so große schreibt Talvenor nicht, und sie werden nicht gelesen."},
    {WeatherText::RecordTooManyDays, "RecordTooManyDays", "Die Wetterdaten haben mehr als {0} Tage."},
    {WeatherText::RecordUnreadable, "RecordUnreadable",
     "Die gespeicherten Wetterdaten „{0}“ sind nicht lesbar und bleiben unverändert gespeichert: {1}"},
    {WeatherText::ArchiveWeatherNotList, "ArchiveWeatherNotList", "„wetter“ ist keine Liste."},
    {WeatherText::ArchiveWeather, "ArchiveWeather", "Wetterdaten Nr. {0}: {1}"},
    {WeatherText::ArchiveWeatherTwice, "ArchiveWeatherTwice", "Dieselbe Station steht zweimal in der Liste."},
    {WeatherText::FilesNoWeather, "FilesNoWeather",
     "„{0}“ enthält keine Wetterdaten des DWD: weder Tageswerte (produkt_klima_tag_….txt) noch eine "
     "MOSMIX-Vorhersage (KML)."},
    {WeatherText::FilesTwoProducts, "FilesTwoProducts",
     "„{0}“ enthält mehr als eine Datei mit Tageswerten oder mehr als eine Stationsbeschreibung; geladen wird die "
     "ZIP-Datei einer einzelnen Station."},
    {WeatherText::FilesTwoForecasts, "FilesTwoForecasts",
     "„{0}“ enthält mehr als eine KML-Datei; geladen wird die Vorhersage einer einzelnen Station."},
    {WeatherText::FilesRefused, "FilesRefused", "„{0}“ wird nicht geladen ({1}): {2}"},
    {WeatherText::FilesKmlElsewhere, "FilesKmlElsewhere",
     "„{0}“ ist eine MOSMIX-Vorhersage, die diese Fassung nicht lesen kann."},
    {WeatherText::FilesOtherStation, "FilesOtherStation",
     "„{0}“ wird nicht geladen: Die Stationsbeschreibung gilt für Station {1}, die Tageswerte für Station {2}."},
    {WeatherText::FileFolder, "FileFolder", "„{0}“ ist ein Ordner, keine Datei mit Wetterdaten."},
    {WeatherText::FileNotRegular, "FileNotRegular",
     "„{0}“ ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät) und wird nicht gelesen."},
    {WeatherText::FileUnreadable, "FileUnreadable", "Die Datei „{0}“ kann nicht gelesen werden."},
    {WeatherText::UnzipDamaged, "UnzipDamaged",
     "„{0}“ lässt sich nicht entpacken: Die ZIP-Datei ist beschädigt oder keine ZIP-Datei."},
    {WeatherText::UnzipTooManyEntries, "UnzipTooManyEntries",
     "„{0}“ wird nicht entpackt: Sie enthält mehr als {1} Dateien; so ist keine ZIP-Datei des DWD aufgebaut."},
    {WeatherText::UnzipTooLarge, "UnzipTooLarge",
     "„{0}“ wird nicht entpackt: Entpackt wäre eine Datei größer als {1} MiB oder alle zusammen größer als "
     "{2} MiB."},
    {WeatherText::UnzipEncrypted, "UnzipEncrypted",
     "„{0}“ wird nicht entpackt: Sie ist mit einem Kennwort verschlüsselt."},
    {WeatherText::StationObserved, "StationObserved", "{0} ({1})"},
    {WeatherText::StationObservedId, "StationObservedId", "{0}"},
    {WeatherText::StationForecast, "StationForecast", "MOSMIX-Station {0}"},
    {WeatherText::WeatherLoaded, "WeatherLoaded", "Wetterdaten der DWD-Station {0} geladen: {1} bis {2}."},
    {WeatherText::ForecastLoaded, "ForecastLoaded", "Vorhersage der {0} geladen: {1} bis {2}."},
    {WeatherText::WeatherSaving, "WeatherSaving", "Die Wetterdaten werden gespeichert …"},
    {WeatherText::WeatherNotSaved, "WeatherNotSaved", "Die Wetterdaten von {0} sind nicht auf dem Gerät gespeichert."},
    {WeatherText::WeatherFromArchive, "WeatherFromArchive", "Wetterdaten von {0} Stationen übernommen."},
    {WeatherText::WeatherFromArchiveOne, "WeatherFromArchiveOne", "Wetterdaten einer Station übernommen."},
    {WeatherText::WeatherStationInvalid, "WeatherStationInvalid",
     "Die Station „{0}“ hat keine Kennung, wie der DWD sie vergibt (Ziffern und Buchstaben, höchstens 16)."},
    {WeatherText::WeatherDaysInvalid, "WeatherDaysInvalid", "Die Wetterdaten der Station {0}: {1}"},
    {WeatherText::OutlookStraightLine, "OutlookStraightLine", "Verfahren: Gerade durch die Proben"},
    {WeatherText::OutlookWeather, "OutlookWeather", "Verfahren: {0} – DWD-Station {1}{2}"},
    {WeatherText::OutlookWithForecast, "OutlookWithForecast", ", Vorhersage {0}"},
    {WeatherText::OutlookAt, "OutlookAt", "{0} % TM am {1}"},
    {WeatherText::OutlookFitRange, "OutlookFitRange", " (nach der Streuung der Proben {0}–{1})"},
    {WeatherText::OutlookFitFrom, "OutlookFitFrom", " (nach der Streuung der Proben frühestens {0})"},
    {WeatherText::OutlookYears, "OutlookYears",
     "Mit dem Wetter des wärmsten Jahres ({0}) am {1}, des kühlsten ({2}) am {3}."},
    {WeatherText::OutlookOneYear, "OutlookOneYear", "Mit dem Wetter des Jahres {0} am {1}."},
    {WeatherText::OutlookYearsSame, "OutlookYearsSame", "Mit dem Wetter jedes der Jahre {0} bis {1} am {2}."},
    {WeatherText::OutlookYearsShort, "OutlookYearsShort",
     "In {0} der früheren Jahre wäre der Wert bis zum Jahresende nicht erreicht."},
    {WeatherText::OutlookYearShort, "OutlookYearShort",
     "In einem der früheren Jahre wäre der Wert bis zum Jahresende nicht erreicht."},
    {WeatherText::OutlookOtherYearSamples, "OutlookOtherYearSamples",
     "{0} Proben aus anderen Jahren bleiben für diese Vorhersage außer Betracht."},
    {WeatherText::OutlookNoForecastNear, "OutlookNoForecastNear",
     "Keine geladene Vorhersage liegt höchstens 50 km von der Station entfernt; gerechnet ohne Vorhersage."},
    {WeatherText::PlanPastSeason, "PlanPastSeason", "das Fenster lag im Jahr {0}"},
    {WeatherText::OutlookWindow, "OutlookWindow", "Erntefenster {0}–{1} % TM: {2} bis {3}"},
    {WeatherText::OutlookFilled, "OutlookFilled",
     "{0} fehlende Tage der Wetterdaten sind aus den Tagen davor und danach ergänzt."},
    {WeatherText::OutlookOneFilled, "OutlookOneFilled",
     "Ein fehlender Tag der Wetterdaten ist aus den Tagen davor und danach ergänzt."},
    {WeatherText::OutlookSpan, "OutlookSpan", "Gemessen bis {0}, danach {1}."},
    {WeatherText::OutlookSpanForecast, "OutlookSpanForecast", "Gemessen bis {0}, vorhergesagt bis {1}, danach {2}."},
    {WeatherText::OutlookYearsMean, "OutlookYearsMean", "das Mittel jedes Kalendertages der Jahre {0} bis {1}"},
    {WeatherText::OutlookYearOnly, "OutlookYearOnly", "jeder Kalendertag wie im Jahr {0}"},
    {WeatherText::OutlookSpanNoYears, "OutlookSpanNoYears", "Gemessen bis {0}."},
    {WeatherText::OutlookSource, "OutlookSource", "Wetterdaten: Deutscher Wetterdienst (DWD), Lizenz CC BY 4.0"},
    {WeatherText::OutlookOtherYear, "OutlookOtherYear",
     "Die Wetterdaten gelten für {0}; die Proben oder die Aussaat des Feldes liegen in einem anderen Jahr, "
     "daher die Gerade durch die Proben."},
    {WeatherText::OutlookStations, "OutlookStations",
     "Mehrere Wetterstationen sind geladen; die nächste wird nach der Lage des Feldes gewählt, die hier fehlt "
     "(Breite und Länge). Daher die Gerade durch die Proben."},
    {WeatherText::OutlookStationsUnplaced, "OutlookStationsUnplaced",
     "Mehrere Wetterstationen sind geladen, aber nicht jede mit ihrer Lage; die nächste lässt sich nicht wählen. "
     "Daher die Gerade durch die Proben."},
};

}  // namespace

std::span<const WeatherTextRow> weatherTextRows()
{
    return table;
}

std::string_view weatherText(WeatherText text)
{
    return germanOf(table, text);
}

std::string_view weatherText(std::string_view key)
{
    return germanOfKey(table, key);
}

std::string weatherText(WeatherText text, std::initializer_list<std::string_view> values)
{
    return fillSlots(weatherText(text), values);
}

std::string weatherDate(long long days)
{
    const CivilDate d = civilFromDays(days);
    char out[64];
    std::snprintf(out, sizeof out, "%02u.%02u.%04lld", d.day, d.month, static_cast<long long>(d.year));
    return out;
}

}  // namespace talvenor
