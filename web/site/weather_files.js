// "Wetterdaten laden": the file the user picked (DWD's KL zip, a produkt
// text, a MOSMIX KMZ or KML) read into what the core's readers take, a list
// of { name, bytes }. A zip is unpacked here, with fflate, within the core's
// bounds (shell.constructor.weatherZipBounds()), and only the entries the
// core wants; a zip that does not keep to them is refused whole, in the
// core's words. A forecast's KML (a KMZ's entry, or a .kml) is parsed by the
// browser's own XML parser for the core's MOSMIX reader (mosmix_kml.js).
// Nothing is fetched: the file is the user's own.
import { inflateSync } from './fflate.js';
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

// The central directory's entries, each looked at for the flag of a
// password (bit 0, set for ZipCrypto and AES alike): [{ name, method, crc,
// packed, size, offset }], the sizes and the offset from ZIP64's extra field
// where the header's own say 0xFFFFFFFF. What cannot be walked is damaged.
function directory(bytes, mostEntries) {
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
  const entries = [];
  for (let i = 0; i < count; i += 1) {
    if (at + 46 > bytes.length || u32(bytes, at) !== 0x02014b50) throw new Unpacking('damaged');
    const flags = u16(bytes, at + 8);
    if (flags & 1) throw new Unpacking('encrypted');
    const nameLength = u16(bytes, at + 28);
    const extraLength = u16(bytes, at + 30);
    const nameBytes = bytes.subarray(at + 46, at + 46 + nameLength);
    // Bit 11: the name in UTF-8; else in the zip's old code page, taken
    // byte for byte.
    const name = flags & 0x800 ? new TextDecoder('utf-8').decode(nameBytes) : Array.from(nameBytes, (b) => String.fromCharCode(b)).join('');
    const entry = { name, method: u16(bytes, at + 10), crc: u32(bytes, at + 16), packed: u32(bytes, at + 20), size: u32(bytes, at + 24), offset: u32(bytes, at + 42) };
    const wide = ['size', 'packed', 'offset'].filter((key) => entry[key] === 0xffffffff);
    if (wide.length) {
      let extra = at + 46 + nameLength;
      const extraEnd = Math.min(extra + extraLength, bytes.length);
      while (extra + 4 <= extraEnd && u16(bytes, extra) !== 1) extra += 4 + u16(bytes, extra + 2);
      if (extra + 4 + 8 * wide.length > extraEnd) throw new Unpacking('damaged');
      wide.forEach((key, k) => { entry[key] = u64(bytes, extra + 4 + 8 * k); });
    }
    entries.push(entry);
    at += 46 + nameLength + extraLength + u16(bytes, at + 32);
  }
  return entries;
}

// CRC-32 (the zip's polynomial, reflected), to check each unpacked entry
// against the directory's.
const crcTable = Uint32Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i += 1) c = crcTable[(c ^ bytes[i]) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// The entries of a zip the core wants, [{ name, bytes }], or throws
// Unpacking. Each entry's size as the directory gives it is checked against
// the bounds before it is unpacked; it is unpacked into that size and a
// byte, so that one holding more than it claims is found damaged, not cut
// short; and its CRC-32 must be the directory's. Two wanted entries of one
// name are damaged too: which one the core would read is no one's choice.
export function unpackWeatherZip(bytes, { wanted, bounds }) {
  const chosen = directory(bytes, bounds.mostEntries).filter((entry) => !entry.name.endsWith('/') && wanted(entry.name));
  let total = 0;
  const names = new Set();
  for (const entry of chosen) {
    total += entry.size;
    if (entry.size > bounds.largestEntry || total > bounds.largestTotal) throw new Unpacking('tooLarge');
    if (names.has(entry.name)) throw new Unpacking('damaged');
    names.add(entry.name);
  }
  return chosen.map(({ name, method, crc, packed, size, offset }) => {
    if (offset + 30 > bytes.length || u32(bytes, offset) !== 0x04034b50) throw new Unpacking('damaged');
    const from = offset + 30 + u16(bytes, offset + 26) + u16(bytes, offset + 28);
    if (from + packed > bytes.length) throw new Unpacking('damaged');
    const data = bytes.subarray(from, from + packed);
    let unpacked;
    if (method === 0) unpacked = data.slice();
    else if (method === 8) {
      try {
        unpacked = inflateSync(data, { out: new Uint8Array(size + 1) });
      } catch {
        throw new Unpacking('damaged');
      }
    } else throw new Unpacking('damaged');
    if (unpacked.length !== size || crc32(unpacked) !== crc) throw new Unpacking('damaged');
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
