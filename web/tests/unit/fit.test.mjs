// The wide layout scaled to fit (web/site/fit.js), in jsdom: the window's
// 1024 × 768 px shrink to a viewport a little narrower or shorter, never
// grow, and the cards are never scaled; the page's style is set only when
// the scale changes, as setting it restyles the whole page.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';

let loaded = 0;
// fit.js runs once on import: each case imports its own copy into a
// window of its own.
async function fitted({ wide, width, height }) {
  const dom = new JSDOM('<!doctype html><html><body></body></html>', { pretendToBeVisual: true });
  const { window } = dom;
  Object.assign(window, { innerWidth: width, innerHeight: height });
  window.matchMedia = () => ({ matches: wide, addEventListener() {} });
  const set = [];
  const style = window.document.documentElement.style;
  const setProperty = style.setProperty.bind(style);
  style.setProperty = (name, value) => {
    set.push([name, value]);
    setProperty(name, value);
  };
  globalThis.window = window;
  globalThis.document = window.document;
  loaded += 1;
  await import(`../../site/fit.js?${loaded}`);
  const resize = (w, h) => {
    Object.assign(window, { innerWidth: w, innerHeight: h });
    window.dispatchEvent(new window.Event('resize'));
  };
  return { set, resize };
}

describe('the wide layout\'s fit', () => {
  test('is the smaller of the width\'s and the height\'s share, at most 1, and only for the window', async () => {
    const cases = [
      [{ wide: true, width: 1280, height: 900 }, []],
      [{ wide: true, width: 1024, height: 768 }, []],
      [{ wide: true, width: 1008, height: 900 }, [['--fit', String(1008 / 1024)]]],
      [{ wide: true, width: 1280, height: 700 }, [['--fit', String(700 / 768)]]],
      [{ wide: true, width: 1000, height: 600 }, [['--fit', String(600 / 768)]]],
      [{ wide: false, width: 390, height: 844 }, []],
    ];
    for (const [viewport, expected] of cases) assert.deepEqual((await fitted(viewport)).set, expected, JSON.stringify(viewport));
  });

  test('follows a resize, and sets nothing while the scale stays', async () => {
    const { set, resize } = await fitted({ wide: true, width: 1280, height: 900 });
    resize(1300, 950);
    assert.deepEqual(set, []);
    resize(1280, 700);
    resize(1280, 700);
    resize(1400, 700);
    assert.deepEqual(set, [['--fit', String(700 / 768)]]);
    resize(1280, 900);
    assert.deepEqual(set, [['--fit', String(700 / 768)], ['--fit', '1']]);
  });
});
