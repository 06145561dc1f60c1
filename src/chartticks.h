// Where an axis puts its ticks and what its labels read: labelled ticks at
// round values (1, 2 or 5 times a power of ten), as many as the labels have
// room for, and unlabelled ticks between them. Pure functions, no widgets.
#ifndef CHARTTICKS_H
#define CHARTTICKS_H

#include <QString>
#include <QVector>

namespace chartticks {

struct TickPlan {
    // Distance between two labelled ticks; the labelled ticks are its
    // multiples.
    double interval = 1;
    // Unlabelled ticks between two labelled ones.
    int minorCount = 0;
    // Decimals a label needs to tell its tick from the next.
    int decimals = 0;

    bool operator==(const TickPlan &other) const
    {
        return interval == other.interval && minorCount == other.minorCount && decimals == other.decimals;
    }
};

// The smallest of 1, 2 and 5 times a power of ten that is not below `rough`;
// 1 for anything that is not a positive finite number.
double roundStep(double rough);

// Ticks for the range [min, max] of an axis meant to carry `tickCount`
// evenly spaced ticks, with room for at most `maxLabels` labels. The labels
// are as close together as that tick spacing and their room allow, yet the
// range always holds two labelled ticks; the unlabelled ticks between them
// bring the spacing of all ticks near that of `tickCount`. A range that is
// empty or not finite gets the plan of [0, 1].
TickPlan plan(double min, double max, int tickCount, int maxLabels);

// The labelled tick values in [min, max]: the multiples of `interval`, at
// most 1000 of them.
QVector<double> tickValues(double min, double max, double interval);

// A tick's label: `decimals` places, no sign on zero.
QString label(double value, int decimals);

} // namespace chartticks

#endif
