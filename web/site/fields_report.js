// The printed report: only the field's page, as the core words it (every
// sample, the chart, the forecast); the print stylesheet shows it alone.
import { element } from './elements.js';

export function reportPrinter({ shell, word, showError }) {
  const report = element('article', { id: 'Bericht', className: 'report' });
  function print({ fieldId, target, advisor, today }) {
    const r = shell.report(fieldId, target, advisor, ...today);
    if (r.error !== undefined) {
      showError(r.error);
      return;
    }
    const head = element('tr', {}, ['ColumnDate', 'ColumnPanel', 'ColumnFigures'].map((key) => element('th', { textContent: word(key) })));
    const chart = element('div', { className: 'chart-box' });
    chart.innerHTML = shell.chartSvg(fieldId, target, 640, 300);
    report.replaceChildren(
      element('h1', { textContent: r.title }),
      ...r.about.map((line) => element('p', { textContent: line })),
      element('table', {}, [
        element('thead', {}, [head]),
        element('tbody', {}, r.samples.map((row) => element('tr', {}, [row.date, row.panel, row.figures].map((text) => element('td', { textContent: text }))))),
      ]),
      chart,
      element('h2', { textContent: word('Forecast') }),
      element('p', { className: 'forecast', textContent: r.forecast }),
    );
    window.print();
  }
  return { report, print };
}
