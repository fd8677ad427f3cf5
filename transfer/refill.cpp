/*
 * Chooses between the two refill routes and runs the chosen one inside an update bracket.
 */
#include "refill.h"

#include "assignmaison.h"
#include "trichedit.h"

void refillCycle(Way way, const TStringList &source, TRichEdit *&view)
{
    UpdateBracket bracket(view->Lines());
    view->Clear();
    // Compiled out in release builds, where another way would take the AssignMaison branch.
    Q_ASSERT(isProgramWay(way));
    if (way == Way::Standard)
        view->Lines().Assign(source);
    else
        AssignMaison(source, view);
}

const char *resultPrefix(Way way)
{
    return way == Way::Standard ? "RichEdit1.Assign Standard : mis "
                                      : "AssignMaison(SLSource,RichEdit1) : mis ";
}
