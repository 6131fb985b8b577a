// "Wetterdaten laden": the file the user picked (DWD's KL zip, a produkt
// text, a MOSMIX KMZ or KML) read into what the core's readers take, a list
// of { name, bytes }. A zip is unpacked here, with fflate, within the core's
// bounds (shell.constructor.weatherZipBounds()), and only the entries the
// core wants; a zip that does not keep to them is refused whole, in the
// core's words. A forecast's KML (a KMZ's entry, or a .kml) is parsed by the
// browser's own XML parser for the core's MOSMIX reader (mosmix_kml.js).
// Nothing is fetched: the file is the user's own.
import { unzipSync } from './fflate.js';
import { readKml } from './mosmix_kml.js';

// A refusal of the zip, by the core's key of the problem.
class Unpacking extends Error {
  constructor(problem) {
    super(problem);
    this.problem = problem;
  }
}

const u16 = (bytes, at) => bytes[at] | (bytes[at + 1] << 8);
const u32 = (bytes, at) => (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0;
const u64 = (bytes, at) => u32(bytes, at) + u32(bytes, at + 4) * 2 ** 32;

// The central directory's entries counted, each looked at for the flag of a
// password (bit 0, set for ZipCrypto and AES alike), which fflate's filter
// does not show. Where it cannot be walked, fflate says the zip is damaged.
function checkDirectory(bytes, mostEntries) {
  let end = bytes.length - 22;
  while (end >= 0 && u32(bytes, end) !== 0x06054b50) {
    if (bytes.length - end > 65557) throw new Unpacking('damaged');
    end -= 1;
  }
  if (end < 0) throw new Unpacking('damaged');
  let count = u16(bytes, end + 10);
  let at = u32(bytes, end + 16);
  // ZIP64: the counts and the offset in the record the locator names.
  if (end >= 20 && u32(bytes, end - 20) === 0x07064b50) {
    const record = u64(bytes, end - 12);
    if (record + 56 <= bytes.length && u32(bytes, record) === 0x06064b50) {
      count = u64(bytes, record + 32);
      at = u64(bytes, record + 48);
    }
  }
  if (count > mostEntries) throw new Unpacking('tooManyEntries');
  for (let i = 0; i < count; i += 1) {
    if (at + 46 > bytes.length || u32(bytes, at) !== 0x02014b50) throw new Unpacking('damaged');
    if (u16(bytes, at + 8) & 1) throw new Unpacking('encrypted');
    at += 46 + u16(bytes, at + 28) + u16(bytes, at + 30) + u16(bytes, at + 32);
  }
}

// The entries of a zip the core wants, [{ name, bytes }], or throws
// Unpacking. Each entry's size as its header gives it is checked against the
// bounds before it is unpacked (fflate unpacks into a buffer of that size,
// never more), and its real length against that size after.
export function unpackWeatherZip(bytes, { wanted, bounds }) {
  checkDirectory(bytes, bounds.mostEntries);
  const sizes = new Map();
  let total = 0;
  let files;
  try {
    files = unzipSync(bytes, {
      filter: (entry) => {
        if (entry.name.endsWith('/') || !wanted(entry.name)) return false;
        total += entry.originalSize;
        if (entry.originalSize > bounds.largestEntry || total > bounds.largestTotal) throw new Unpacking('tooLarge');
        sizes.set(entry.name, entry.originalSize);
        return true;
      },
    });
  } catch (error) {
    throw error instanceof Unpacking ? error : new Unpacking('damaged');
  }
  return [...sizes].map(([name, size]) => {
    const unpacked = files[name];
    if (!unpacked || unpacked.length !== size) throw new Unpacking('damaged');
    return { name, bytes: unpacked };
  });
}

// What the core reads of a picked file: { entries } or { error }, in the
// core's words. Of a file that is no zip, no more than the core would read
// and a byte, so that one too large is still refused by its reader.
export async function weatherEntries(file, shell) {
  const core = shell.constructor;
  const bounds = core.weatherZipBounds();
  const head = new Uint8Array(await file.slice(0, 4).arrayBuffer());
  if (!core.isZip(head)) {
    return { entries: [{ name: file.name, bytes: new Uint8Array(await file.slice(0, bounds.largestEntry + 1).arrayBuffer()) }] };
  }
  // A zip larger than all it may unpack holds more than the core reads.
  if (file.size > bounds.largestTotal) return { error: core.unzipProblem('tooLarge', file.name) };
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    return { entries: unpackWeatherZip(bytes, { wanted: (name) => core.weatherEntryWanted(name), bounds }) };
  } catch (error) {
    if (error instanceof Unpacking) return { error: core.unzipProblem(error.problem, file.name) };
    throw error;
  }
}

// A KML's text as its bytes give it: the byte order mark's encoding, else
// the one its XML declaration names (DWD writes ISO-8859-1), else UTF-8, as
// an XML parser reading the bytes would take them.
function xmlText(bytes) {
  let encoding = 'utf-8';
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) encoding = 'utf-8';
  else if (bytes[0] === 0xff && bytes[1] === 0xfe) encoding = 'utf-16le';
  else if (bytes[0] === 0xfe && bytes[1] === 0xff) encoding = 'utf-16be';
  else {
    const head = new TextDecoder('latin1').decode(bytes.subarray(0, 200));
    const declared = /^<\?xml[^>]*\sencoding\s*=\s*["']([A-Za-z0-9._-]+)["']/.exec(head);
    if (declared) encoding = declared[1];
  }
  try {
    return new TextDecoder(encoding).decode(bytes);
  } catch {
    return new TextDecoder('utf-8').decode(bytes);
  }
}

// What a picked file held, loaded by the core: { records, message, … } as
// any act's, or { error }. A file whose one entry is a KML is a forecast,
// read here; anything else goes to the core's readers whole (which also
// refuse a KML beside other entries).
// `core` is the core's module, whose MosmixReader reads the KML.
export function loadWeatherEntries(entries, fileName, shell, core) {
  if (entries.length !== 1 || !core.WebShell.isKmlEntry(entries[0].name)) return shell.loadWeather(entries, fileName);
  const [entry] = entries;
  const reader = new core.MosmixReader();
  try {
    const read = readKml(xmlText(entry.bytes), reader, entry.bytes.length);
    return shell.loadForecast(read, fileName, entry.name.split('/').pop());
  } finally {
    reader.delete();
  }
}
