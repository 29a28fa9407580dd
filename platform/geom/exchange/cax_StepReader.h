#pragma once
// Reads the text of a STEP file (ISO 10303-21) into the model of a
// translator's work session, in time linear in the text: lists and strings
// of any length. The kernel's own parser takes time growing with the square
// of a list's or a string's length and refuses strings of more than 16 KB;
// this one hands the kernel the same records and parameters it would have
// made, and the kernel's reader tool makes the entities.
#include <string>

#include <XSControl_WorkSession.hxx>

// Empty when the text was read into the session's model (ready for
// transfer); otherwise why not, naming the line.
std::string cax_ReadStepText(std::string const& text, char const* name, Handle(XSControl_WorkSession) const& session);
