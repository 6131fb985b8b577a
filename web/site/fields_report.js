// The printed report: only the field's page, as the core words it (the
// field's lines beside its latest yields, every sample, the target, the
// chart with its legend, the forecast with its method and window); the
// print stylesheet shows it alone, on A4.
import { element } from './elements.js';

export function reportPrinter({ shell, word, showError }) {
  const report = element('article', { id: 'Bericht', className: 'report' });
  const lines = (texts, className = '') => texts.filter((text) => text !== '').map((text) => element('p', { className, textContent: text }));
  function print({ fieldId, target, advisor, today }) {
    const r = shell.report(fieldId, target, advisor, ...today);
    if (r.error !== undefined) {
      showError(r.error);
      return;
    }
    const head = element('tr', {}, ['ColumnDate', 'ColumnPanel', 'ColumnFigures'].map((key) => element('th', { textContent: word(key) })));
    const chart = element('div', { className: 'chart-box' });
    chart.innerHTML = shell.chartSvg(fieldId, target, 640, 340);
    const yields = r.yields.length === 0
      ? lines([word('ReportNoYields')], 'report-yield')
      : r.yields.flatMap((y) => [...lines([y.figure], 'report-yield'), ...lines([y.margin], 'report-margin')]);
    const legend = r.legend.map((line) => {
      // The mark is the chart's own drawing; the text beside it says what it is.
      const mark = element('span', { className: 'report-mark' });
      mark.innerHTML = line.mark;
      mark.setAttribute('aria-hidden', 'true');
      return element('li', {}, [mark, element('span', { textContent: line.text })]);
    });
    report.replaceChildren(
      element('h1', { textContent: r.title }),
      element('div', { className: 'report-head' }, [
        element('div', { className: 'report-about' }, lines(r.about)),
        element('section', { className: 'report-yields' }, [
          element('h2', { textContent: word('ReportYields') }),
          ...yields,
          ...lines([r.total], 'report-total'),
        ]),
      ]),
      element('table', {}, [
        element('thead', {}, [head]),
        element('tbody', {}, r.samples.map((row) => element('tr', {}, [row.date, row.panel, row.figures].map((text) => element('td', { textContent: text }))))),
      ]),
      element('div', { className: 'report-chart' }, [
        ...lines([r.target], 'report-target'),
        chart,
        element('ul', { className: 'report-legend' }, legend),
      ]),
      element('section', { className: 'report-outlook' }, [
        element('h2', { textContent: word('Forecast') }),
        ...lines([r.forecast], 'forecast'),
        ...lines([r.method], 'report-method'),
        ...lines([r.window], 'report-window'),
        ...lines(r.notes, 'report-note'),
      ]),
    );
    window.print();
  }
  return { report, print };
}
