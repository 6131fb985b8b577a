// DWD's MOSMIX_L forecast on the page: the KML parsed by the browser's own
// XML parser, and what it holds told to the core's MosmixReader
// (src/weather/mosmix_reader.h) element by element, as expat tells it on
// the desktop. Every check, every refusal and its German words, and the
// days are the core's; this module only walks the parsed document.
//
//   readKml(text, reader[, size])
// text: the KML as a string (the unzipped KMZ, decoded by the caller);
// reader: a new core.MosmixReader(), which the caller deletes afterwards;
// size: the file's size in bytes, where the caller has it (else the text's
// in UTF-8). Returns the core's { refusal } or
// { station, latitude, longitude, days: [{ day, min, max, mean }] }.

// Bytes the text takes in UTF-8: each UTF-16 unit below 0x80 one, below
// 0x800 two, a surrogate pair four, the rest three.
export function utf8Length(text) {
  let bytes = 0;
  for (let i = 0; i < text.length; ++i) {
    const unit = text.charCodeAt(i);
    if (unit < 0x80) bytes += 1;
    else if (unit < 0x800) bytes += 2;
    else if (unit >= 0xd800 && unit < 0xdc00 && i + 1 < text.length && (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
      bytes += 4;
      ++i;
    } else bytes += 3;
  }
  return bytes;
}

// Engines report a parse error inside the document they return, as a
// parsererror element: chromium and WebKit in XHTML's namespace among what
// was read up to the error, Firefox as the root in a namespace of its own.
// Any element of that name counts, so that a half-read document is never
// taken for the file: a MOSMIX file has none.
const parseFailed = (document) => document.getElementsByTagNameNS('*', 'parsererror').length > 0;

// Depth first, as the parser met them. Neighbouring text and CDATA go to
// the core as one piece (a dwd:value is one long text); comments and
// processing instructions are no character data, as with expat. Returns
// false once the core has refused the file. The recursion is as deep as
// the document only until the core's depth limit refuses it.
function tell(element, reader) {
  const attributes = [];
  for (const attribute of element.attributes) attributes.push(attribute.namespaceURI ?? '', attribute.localName, attribute.value);
  if (!reader.start(element.namespaceURI ?? '', element.localName, attributes)) return false;
  let text = '';
  for (let child = element.firstChild; child !== null; child = child.nextSibling) {
    if (child.nodeType === Node.TEXT_NODE || child.nodeType === Node.CDATA_SECTION_NODE) {
      text += child.data;
    } else if (child.nodeType === Node.ELEMENT_NODE) {
      if (text !== '' && !reader.characters(text)) return false;
      text = '';
      if (!tell(child, reader)) return false;
    }
  }
  if (text !== '' && !reader.characters(text)) return false;
  return reader.end();
}

export function readKml(text, reader, size = utf8Length(text)) {
  // Refused by its size before the parser holds it twice.
  if (!reader.bytes(size)) return reader.finish();
  // A file of millions of tiny elements would hold the page for long in the
  // parser and in a call to the core for each: counted first, cheaply.
  let marks = 0;
  for (let at = text.indexOf('<'); at >= 0; at = text.indexOf('<', at + 1)) marks += 1;
  if (!reader.markup(marks)) return reader.finish();
  // A MOSMIX file has no DTD: one is refused before any parser could expand
  // its entities, whatever an engine's own limits.
  if (/<!DOCTYPE/i.test(text)) {
    reader.doctype();
    return reader.finish();
  }
  const document = new DOMParser().parseFromString(text, 'application/xml');
  if (parseFailed(document)) reader.notXml();
  else if (document.doctype !== null) reader.doctype();
  else tell(document.documentElement, reader);
  return reader.finish();
}
