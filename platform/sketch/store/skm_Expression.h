#pragma once
// Arithmetic expressions of sketch parameters: numbers, names of other
// parameters, + - * / ^, parentheses and the functions sin, cos, tan, sqrt,
// abs (angles in degrees).
#include <functional>
#include <string>

// Evaluates `text`; `lookup` gives a name's value (false: unknown name).
// False with `error` set when the text is not a valid expression.
bool skm_EvaluateExpression(std::string const& text, std::function<bool(std::string const&, double&)> const& lookup,
                            double& value, std::string& error);
