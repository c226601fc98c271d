# The headings of a program's help that help2man takes for subsections are sections of their own.
s/^\.SS "Commands:"$/.SH COMMANDS/
s/^\.SS "Tools:"$/.SH TOOLS/
s/^\.SS "Details:"$/.SH DETAILS/
s/^\.SS "Exit status:"$/.SH "EXIT STATUS"/
# The page's text is UTF-8 (the examples' Chinese keywords): said on its first line for man.
1i '\\" -*- coding: UTF-8 -*-
