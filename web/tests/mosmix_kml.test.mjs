// DWD's MOSMIX_L KML read on the page (site/mosmix_kml.js): the browser's
// own XML parser feeding the core's MosmixReader, in chromium, Firefox ESR
// and WebKitGTK, whose parsers differ (libxml2 in two, expat in Firefox)
// and report errors each their own way. Each must give what the desktop's
// expat gives for the same text (tests/weather/mosmix_test.cpp reads the
// same shapes there): the station, its position and the local days, or the
// core's refusal, where a line is named on the desktop without one.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from './lib/server.mjs';
import { engines } from './lib/engines.mjs';

const kmlSpace = 'http://www.opengis.net/kml/2.2';
const dwdSpace = 'https://opendata.dwd.de/weather/lib/pointforecast_dwd_extension_V1_0.xsd';

// Hourly UTC steps as DWD writes them, from 13.09.2026 22:00 UTC: local
// 14.09 (CEST) is the first 24.
const steps = (count) => Array.from({ length: count }, (_, i) => `${new Date(Date.UTC(2026, 8, 13, 22 + i)).toISOString().slice(0, 19)}.000Z`);
// 10 .. 33 °C each local day, in Kelvin.
const ttt = (count) => Array.from({ length: count }, (_, i) => (283.15 + (i % 24)).toFixed(2));

// A KML in DWD's shape; k and d are the prefixes of KML's and DWD's
// namespaces ('' for KML's as the default), value how a list is written.
function kml({ k = 'kml:', d = 'dwd:', prolog = '', elements = [['TTT', ttt(48)]], count = 48, coordinates = '8.6,50.05,112.0', list = (values) => values.map((v) => `     ${v}`).join(''), dwdUri = dwdSpace } = {}) {
  const kmlNs = k === '' ? `xmlns="${kmlSpace}"` : `xmlns:${k.slice(0, -1)}="${kmlSpace}"`;
  return `<?xml version="1.0" encoding="ISO-8859-1" standalone="no"?>\n${prolog}`
    + `<${k}kml xmlns:${d.slice(0, -1)}="${dwdUri}" xmlns:gx="http://www.google.com/kml/ext/2.2" ${kmlNs}>\n`
    + `<${k}Document>\n<${k}ExtendedData>\n<${d}ProductDefinition>\n<${d}Issuer>Deutscher Wetterdienst</${d}Issuer>\n`
    + `<${d}ForecastTimeSteps>\n${steps(count).map((s) => `<${d}TimeStep>${s}</${d}TimeStep>\n`).join('')}`
    + `</${d}ForecastTimeSteps>\n</${d}ProductDefinition>\n</${k}ExtendedData>\n`
    + `<${k}Placemark>\n<${k}name>10637</${k}name>\n<${k}description>FRANKFURT/M.</${k}description>\n<${k}ExtendedData>\n`
    + elements.map(([name, values]) => `<${d}Forecast ${d}elementName="${name}">\n<${d}value>${list(values)}</${d}value>\n</${d}Forecast>\n`).join('')
    + `</${k}ExtendedData>\n<${k}Point><${k}coordinates>${coordinates}</${k}coordinates></${k}Point>\n`
    + `</${k}Placemark>\n</${k}Document>\n</${k}kml>\n`;
}

const day = (month, date) => Date.UTC(2026, month - 1, date) / 86400000;
const twoDays = {
  station: '10637', latitude: 50.05, longitude: 8.6,
  days: [{ day: day(9, 14), min: 10, max: 33, mean: 21.5 }, { day: day(9, 15), min: 10, max: 33, mean: 21.5 }],
};

let deep = `<kml xmlns="${kmlSpace}">`;
for (let i = 0; i < 40; ++i) deep += '<Folder>';
for (let i = 0; i < 40; ++i) deep += '</Folder>';
deep += '</kml>';

// [what, text, expected: the forecast, or a part of the refusal (a
// RegExp), and the size the caller gives where it is not the text's].
const good = kml();
const cases = [
  ['DWD\'s file', good, twoDays],
  ['other prefixes, KML\'s the default namespace', kml({ k: '', d: 'mos:' }), twoDays],
  // A browser splits the list into text and CDATA nodes around a comment;
  // the core is told them as one.
  ['a value list in text, CDATA and a comment, with character references',
    kml({ list: (values) => ` ${values.slice(0, 20).join(' ')} <![CDATA[${values.slice(20, 30).join(' ')}]]> <!-- x --> ${values.slice(30).join(' ').replace(/2/g, '&#50;')}` }), twoDays],
  ['no position', kml().replace(/<kml:Point>.*<\/kml:Point>/, ''), { ...twoDays, latitude: null, longitude: null }],
  ['a day too short of hours has no values', kml({ count: 30, elements: [['TTT', ttt(30)]] }),
    { ...twoDays, days: [twoDays.days[0], { day: day(9, 15), min: null, max: null, mean: null }] }],
  ['TN and TX widen the extremes', kml({ elements: [['TTT', ttt(48)], ['TN', ttt(48).map((v, i) => (i === 8 ? '271.15' : '-'))], ['TX', ttt(48).map((v, i) => (i === 40 ? '310.15' : '-'))]] }),
    { ...twoDays, days: [{ ...twoDays.days[0], min: -2 }, { ...twoDays.days[1], max: 37 }] }],
  ['a DOCTYPE', kml({ prolog: '<!DOCTYPE kml [<!ENTITY a "lol"><!ENTITY b "&a;&a;&a;&a;">]>\n' }), /DOCTYPE-Angabe/],
  ['an external DTD', kml({ prolog: '<!DOCTYPE kml SYSTEM "file:///etc/passwd">\n' }), /DOCTYPE-Angabe/],
  ['cut short', good.slice(0, 600), /^Die Vorhersagedatei ist kein gültiges XML\.$/],
  ['an undeclared entity', good.replace('10637', '&x;'), /^Die Vorhersagedatei ist kein gültiges XML\.$/],
  ['a tag that does not close', good.replace('</kml:name>', '</kml:Name>'), /^Die Vorhersagedatei ist kein gültiges XML\.$/],
  ['empty', '', /^Die Vorhersagedatei ist kein gültiges XML\.$/],
  ['not KML', '<?xml version="1.0"?><gpx><trk/></gpx>', /keine KML-Datei/],
  ['DWD\'s prefix on another namespace', kml({ dwdUri: 'http://example.org/dwd' }), /keine MOSMIX-Vorhersage des DWD/],
  ['the element\'s name without DWD\'s namespace', good.replaceAll('dwd:elementName', 'elementName'), /\(TTT\)/],
  ['no TTT', kml({ elements: [['TX', ttt(48)]] }), /\(TTT\)/],
  ['too few values', kml({ elements: [['TTT', ttt(47)]] }), /für TTT 47 Werte, aber 48 Zeitschritte/],
  ['a value with a decimal comma', kml({ elements: [['TTT', ['285,1', ...ttt(47)]]] }), /„285,1“/],
  ['nested too deep', deep, /^Die Vorhersagedatei ist tiefer als 32 Ebenen/],
  ['a position off the globe', kml({ coordinates: '8.6,95.0,112.0' }), /„8\.6,95\.0,112\.0“, liegt nicht auf der Erde/],
  ['a position with decimal commas', kml({ coordinates: '8,6,50,05,112' }), /ist keine Angabe Länge,Breite,Höhe/],
  ['larger than the cap', good, /zu groß: Mehr als 64 MiB/, 64 * 1024 * 1024 + 1],
  ['a size beyond 32 bits', good, /zu groß/, 2 ** 40],
  // Counted before the parser builds their tree: 200 001 '<' in all.
  ['tiny elements past the bound of markup', `<kml xmlns="${kmlSpace}">${'<b/>'.repeat(199_999)}</kml>`, /^Die Vorhersagedatei enthält mehr als 200000 XML-Tags/],
];

// In the page: a core of its own, each text read by a new reader.
const readAll = async (texts) => {
  const [{ default: createTalvenor }, { readKml }] = await Promise.all([import('./talvenor_web.js'), import('./mosmix_kml.js')]);
  const core = await createTalvenor();
  return texts.map(([text, size]) => {
    const reader = new core.MosmixReader();
    try {
      return size === null ? readKml(text, reader) : readKml(text, reader, size);
    } finally {
      reader.delete();
    }
  });
};

// Numbers to within the sums' rounding, the rest exactly.
function assertForecast(got, expected, what) {
  assert.equal(got.refusal, undefined, `${what}: ${got.refusal}`);
  assert.deepEqual({ ...got, days: got.days.length }, { ...expected, days: expected.days.length }, what);
  for (const [i, d] of expected.days.entries()) {
    for (const key of ['day', 'min', 'max', 'mean']) {
      if (d[key] === null || key === 'day') assert.equal(got.days[i][key], d[key], `${what}: day ${i} ${key}`);
      else assert.ok(Math.abs(got.days[i][key] - d[key]) < 1e-9, `${what}: day ${i} ${key} ${got.days[i][key]}, not ${d[key]}`);
    }
  }
}

for (const [name, start] of Object.entries(engines)) {
  describe(name, () => {
    let server;
    let browser;
    before(async () => {
      server = await startServer();
      browser = await start();
      await browser.open(`${server.origin}/`);
    });
    after(async () => {
      await browser?.quit();
      await server?.stop();
    });

    test('reads and refuses as the desktop does', async () => {
      const results = await browser.run(readAll, cases.map(([, text, , size]) => [text, size ?? null]));
      // Every case's verdict at once: an engine that differs shows all it differs in.
      const failures = [];
      for (const [i, [what, , expected]] of cases.entries()) {
        const got = results[i];
        try {
          if (expected instanceof RegExp) {
            const said = got.refusal ?? `read: ${JSON.stringify(got)}`;
            assert.match(said, expected, `${what}: ${said}`);
          }
          else assertForecast(got, expected, what);
        } catch (error) {
          failures.push(error.message.split('\n')[0]);
        }
      }
      assert.deepEqual(failures, []);
    });

    // The cap is on the file's bytes: a caller without the size gives the
    // text's in UTF-8, as the engine's own encoder counts them.
    test('the size a text is taken for is its UTF-8 bytes', async () => {
      const texts = ['', 'kml', 'Größe °C', '−80 bis 60', '\u{1F327}\u{FE0F} Regen', 'a\uD800b', '\uDC00\uD800'];
      const sizes = await browser.run(async (all) => {
        const { utf8Length } = await import('./mosmix_kml.js');
        const encoder = new TextEncoder();
        return all.map((text) => [utf8Length(text), encoder.encode(text).length]);
      }, texts);
      for (const [i, [counted, encoded]] of sizes.entries()) assert.equal(counted, encoded, JSON.stringify(texts[i]));
    });
  });
}
