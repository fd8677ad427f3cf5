#pragma once

class TRichEdit;
class TStringList;

// The home-made copy: writes every line of source, each followed by CR LF, into a memory stream
// in one block, then loads target's lines from that stream in one go. The caller has cleared the
// view and opened its update bracket; neither is touched here.
void AssignMaison(const TStringList &source, TRichEdit *&target);
