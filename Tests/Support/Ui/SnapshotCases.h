#pragma once

#include "VavodIdiriz/Entry/SnapshotRenderer.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vi::test {

// One picture of a view in a state: its name, its size in points and how to make the view.
// The maker is called once per picture, after the appearance is set.
struct SnapshotCase {
    QString name;
    QSize size; // an invalid size pictures the view at its own size hint, as a menu or dialog opens
    std::function<std::unique_ptr<QWidget>()> make;
};

// Where a case's picture goes: <test-output>/snapshots/<suite>/<case>-<dark|light>@<1x|2x>.png
QString snapshotPath(const QString& suite, const QString& name, ui::Appearance appearance, double ratio);

// Renders every case dark and light at 1x and 2x, writes the pictures and checks each one's
// structure (gtest failures name the case): the size is the case's times the ratio; the
// picture is not blank; every text run meets its contrast floor; the 2x picture scaled down
// stays close to the 1x one; and a menu draws the text of each of its rows whole.
void renderSnapshotCases(const QString& suite, const std::vector<SnapshotCase>& cases);

// The pieces of the check, for tests of the check itself.
struct ContrastProblem {
    QString text;
    QString colorName;
    double ratio;
    double floor;
};
// The floor a text run is held to: 4.5:1 for the primary and secondary text colours, 2.8:1 for
// the rest (tertiary text, accent texts, white on the accent).
double contrastFloor(const QString& colorName);
std::vector<ContrastProblem> contrastProblems(const ui::Snapshot& snapshot);
bool isBlank(const QImage& image, const QColor& fill);
// Mean absolute channel difference (0...255) between the 1x picture and the 2x one scaled down.
double scaledDifference(const QImage& oneX, const QImage& twoX);

} // namespace vi::test
