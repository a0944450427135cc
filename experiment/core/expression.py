"""The largest-weight expressions of the generator's class catalogue, such as `10*((2*R+9)/10)`:
non-negative integer literals, `R`, `+`, `-`, `*`, `/` (integer division rounding down) and
parentheses. Read by a small parser of its own, never by Python's eval, since the text comes
from a program."""

import re

_TOKEN = re.compile(r"[0-9]+|R|[-+*/()]")


class ExpressionError(ValueError):
    """A text that is no such expression."""


def evaluate(text: str, reach: int) -> int:
    """The value of the expression with R = `reach`."""
    parser = _Parser(text, reach)
    value = parser.sum()
    if parser.position != len(parser.tokens):
        raise ExpressionError(f"'{text}': unexpected '{parser.tokens[parser.position]}'")
    return value


class _Parser:
    """sum := product (('+' | '-') product)*; product := factor (('*' | '/') factor)*;
    factor := number | 'R' | '(' sum ')'."""

    def __init__(self, text: str, reach: int):
        self.text, self.reach = text, reach
        self.tokens = _TOKEN.findall(text)
        if "".join(self.tokens) != text:
            raise ExpressionError(f"'{text}' holds characters of no expression")
        self.position = 0

    def sum(self) -> int:
        value = self.product()
        while self._next_is("+", "-"):
            sign = self._take()
            operand = self.product()
            value = value + operand if sign == "+" else value - operand
        return value

    def product(self) -> int:
        value = self.factor()
        while self._next_is("*", "/"):
            operator = self._take()
            operand = self.factor()
            if operator == "*":
                value *= operand
            elif operand == 0:
                raise ExpressionError(f"'{self.text}' divides by zero")
            else:
                value //= operand
        return value

    def factor(self) -> int:
        if self.position == len(self.tokens):
            raise ExpressionError(f"'{self.text}' ends early")
        token = self._take()
        if token == "R":
            return self.reach
        if token.isdigit():
            return int(token)
        if token == "(":
            value = self.sum()
            if not self._next_is(")"):
                raise ExpressionError(f"'{self.text}' lacks a ')'")
            self._take()
            return value
        raise ExpressionError(f"'{self.text}': unexpected '{token}'")

    def _next_is(self, *tokens: str) -> bool:
        return self.position < len(self.tokens) and self.tokens[self.position] in tokens

    def _take(self) -> str:
        self.position += 1
        return self.tokens[self.position - 1]
