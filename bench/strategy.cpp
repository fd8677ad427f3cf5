#include "strategy.h"

const std::vector<Strategy> &programStrategies()
{
    static const std::vector<Strategy> strategies = {Strategy::Standard, Strategy::HomeMade};
    return strategies;
}

const std::vector<Strategy> &allStrategies()
{
    static const std::vector<Strategy> strategies
            = {Strategy::Standard, Strategy::HomeMade, Strategy::QtSetPlainText,
               Strategy::QtSevenSteps, Strategy::QtEditBlock};
    return strategies;
}

QString strategyKey(Strategy strategy)
{
    switch (strategy) {
    case Strategy::Standard:
        return QStringLiteral("standard");
    case Strategy::HomeMade:
        return QStringLiteral("maison");
    case Strategy::QtSetPlainText:
        return QStringLiteral("qt-setplaintext");
    case Strategy::QtSevenSteps:
        return QStringLiteral("qt-sept-etapes");
    case Strategy::QtEditBlock:
        return QStringLiteral("qt-bloc-edition");
    }
    return QString();
}

QString strategyName(Strategy strategy)
{
    switch (strategy) {
    case Strategy::Standard:
        return QStringLiteral("Assign Standard");
    case Strategy::HomeMade:
        return QStringLiteral("Assign Maison");
    case Strategy::QtSetPlainText:
        return QStringLiteral("QTextEdit::setPlainText");
    case Strategy::QtSevenSteps:
        return QStringLiteral("7 étapes par ligne, Qt direct");
    case Strategy::QtEditBlock:
        return QStringLiteral("Par ligne, un bloc d'édition");
    }
    return QString();
}

bool isLineByLine(Strategy strategy)
{
    return strategy == Strategy::Standard || strategy == Strategy::QtSevenSteps
            || strategy == Strategy::QtEditBlock;
}
