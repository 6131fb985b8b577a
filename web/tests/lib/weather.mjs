// DWD's daily station files ("KL") and their zips as the weather tests write
// them: the columns and spacing of DWD's produkt_klima_tag text, each day's
// mean, maximum and minimum given, the zip holding it beside a file the
// readers leave packed, as DWD's own do.
import { strToU8, zipSync } from 'fflate';

const header = 'STATIONS_ID;MESS_DATUM;QN_3;  FX;  FM;QN_4; RSK;RSKF; SDK;SHK_TAG;  NM; VPM;  PM; TMK; UPM; TXK; TNK; TGK;eor';
const pad = (value, width) => String(value).padStart(width, ' ');
const ymd = (date) => `${date.getUTCFullYear()}${String(date.getUTCMonth() + 1).padStart(2, '0')}${String(date.getUTCDate()).padStart(2, '0')}`;

// Every day from `from` to `to` (UTC dates, both in), the daily mean
// `mean(date)` °C, the maximum 5 above it and the minimum 5 below.
export function dwdDailyText({ station = 1766, from, to, mean = () => 18 }) {
  const lines = [header];
  for (let day = new Date(from); day <= to; day = new Date(day.getTime() + 86_400_000)) {
    const t = mean(day);
    lines.push(`${pad(station, 11)};${ymd(day)};   10;   9.1;   3.2;    3;   0.0;   0;   8.5;   0;   4.1;  14.2; 1012.0; ${pad(t.toFixed(1), 4)}; 72.0; ${pad((t + 5).toFixed(1), 4)}; ${pad((t - 5).toFixed(1), 4)};  6.0;eor`);
  }
  return `${lines.join('\r\n')}\r\n`;
}

// DWD's zip of a station: the product text, the station's description
// (its name and place, in Latin-1 as DWD writes it) and a parameters file
// beside.
export function dwdZip(text, { station = 1766, from = '20250101', to = '20260831' } = {}) {
  const id = String(station).padStart(5, '0');
  const geography = 'Stations_id;Stationshoehe;Geogr.Breite;Geogr.Laenge;von_datum;bis_datum;Stationsname\r\n' +
    `${pad(station, 11)};   47.80;  52.1344;   7.6969;20110101;        ;Münster/Osnabrück\r\n`;
  return Buffer.from(zipSync({
    [`Metadaten_Parameter_klima_tag_${id}.txt`]: strToU8('Stations_ID;Stationsname;Parameter\r\n'),
    [`Metadaten_Geographie_${id}.txt`]: new Uint8Array(Buffer.from(geography, 'latin1')),
    [`produkt_klima_tag_${from}_${to}_${id}.txt`]: strToU8(text),
  }));
}

// The zip with every entry marked as one with a password (the general
// purpose flag's bit 0, in the local and the central headers).
export function markedEncrypted(zip) {
  const out = Buffer.from(zip);
  for (let at = 0; at + 4 <= out.length; at += 1) {
    const signature = out.readUInt32LE(at);
    if (signature === 0x04034b50) out.writeUInt16LE(out.readUInt16LE(at + 6) | 1, at + 6);
    else if (signature === 0x02014b50) out.writeUInt16LE(out.readUInt16LE(at + 8) | 1, at + 8);
  }
  return out;
}

// A zip of `count` tiny entries.
export function zipOfMany(count) {
  return Buffer.from(zipSync(Object.fromEntries(Array.from({ length: count }, (_, i) => [`liesmich_${i}.txt`, strToU8('x')]))));
}

// The zip whose central directory claims `more` bytes more of each
// entry's unpacked size than its data gives.
export function withClaimedSize(zip, more) {
  const out = Buffer.from(zip);
  for (let at = 0; at + 4 <= out.length; at += 1) {
    if (out.readUInt32LE(at) === 0x02014b50) out.writeUInt32LE(out.readUInt32LE(at + 24) + more, at + 24);
  }
  return out;
}

// DWD's MOSMIX_L KML of one station in DWD's shape: hourly UTC steps from
// `from` (a UTC date), TTT each hour in Kelvin, the station placed at
// lon,lat; and its KMZ, the zip of that one entry.
export function mosmixKml({ station = '10315', from = new Date(Date.UTC(2026, 8, 1, 22)), hours = 48, celsius = () => 20, coordinates = '7.70,52.13,48.0' } = {}) {
  const kml = 'http://www.opengis.net/kml/2.2';
  const dwd = 'https://opendata.dwd.de/weather/lib/pointforecast_dwd_extension_V1_0.xsd';
  const steps = Array.from({ length: hours }, (_, i) => new Date(from.getTime() + i * 3_600_000));
  return `<?xml version="1.0" encoding="ISO-8859-1" standalone="no"?>\n`
    + `<kml:kml xmlns:dwd="${dwd}" xmlns:gx="http://www.google.com/kml/ext/2.2" xmlns:kml="${kml}">\n`
    + '<kml:Document>\n<kml:ExtendedData>\n<dwd:ProductDefinition>\n<dwd:Issuer>Deutscher Wetterdienst</dwd:Issuer>\n'
    + `<dwd:ForecastTimeSteps>\n${steps.map((s) => `<dwd:TimeStep>${s.toISOString().slice(0, 19)}.000Z</dwd:TimeStep>\n`).join('')}`
    + '</dwd:ForecastTimeSteps>\n</dwd:ProductDefinition>\n</kml:ExtendedData>\n'
    + `<kml:Placemark>\n<kml:name>${station}</kml:name>\n<kml:description>M\xdcNSTER/OSN.</kml:description>\n<kml:ExtendedData>\n`
    + `<dwd:Forecast dwd:elementName="TTT">\n<dwd:value>${steps.map((s, i) => `     ${(273.15 + celsius(i)).toFixed(2)}`).join('')}</dwd:value>\n</dwd:Forecast>\n`
    + `</kml:ExtendedData>\n<kml:Point><kml:coordinates>${coordinates}</kml:coordinates></kml:Point>\n`
    + '</kml:Placemark>\n</kml:Document>\n</kml:kml>\n';
}

export function mosmixKmz(text, name = 'MOSMIX_L_2026090121_10315.kml') {
  return Buffer.from(zipSync({ [name]: new Uint8Array(Buffer.from(text, 'latin1')) }));
}

// The zip with the central directory's header of the entry `name` changed:
// its unpacked size to `size`, its CRC-32 to `crc` (each where given).
export function withEntryHeader(zip, name, { size, crc }) {
  const out = Buffer.from(zip);
  const wanted = Buffer.from(name, 'latin1');
  for (let at = 0; at + 46 <= out.length; at += 1) {
    if (out.readUInt32LE(at) !== 0x02014b50) continue;
    if (!out.subarray(at + 46, at + 46 + out.readUInt16LE(at + 28)).equals(wanted)) continue;
    if (size !== undefined) out.writeUInt32LE(size, at + 24);
    if (crc !== undefined) out.writeUInt32LE(crc >>> 0, at + 16);
  }
  return out;
}

// A zip of two entries named `name` alike, holding `first` and `second`.
export function zipOfTwins(name, first, second) {
  const other = `${name.slice(0, -1)}#`;
  const zip = Buffer.from(zipSync({ [name]: strToU8(first), [other]: strToU8(second) }));
  const from = Buffer.from(other, 'latin1');
  const to = Buffer.from(name, 'latin1');
  for (let at = zip.indexOf(from); at >= 0; at = zip.indexOf(from, at + 1)) to.copy(zip, at);
  return zip;
}
