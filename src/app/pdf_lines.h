#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QString>
#include <QStringList>

// The text in lines within the width, at word boundaries where it has them
// and anywhere within a word wider than the width: how the report's and the
// plan's PDFs wrap what does not fit a line.
QStringList wrappedLines(const QString& text, const QFont& font, double width, QPaintDevice* device);
