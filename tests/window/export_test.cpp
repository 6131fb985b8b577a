#include <QTest>
class ExportTest : public QObject { Q_OBJECT };
QTEST_MAIN(ExportTest)
#include "export_test.moc"
