#!/bin/sh
# Writes the seed corpus of the calculation's fuzz target into tests/fuzz/corpus. Each seed is
# one file in the target's layout: the byte length of the count text, the byte length of the
# Factor 1 text (two bytes, little endian), then the three texts. The texts below are printf
# formats, so \r, \n, \t and octal escapes (\000, \342\210\222 for U+2212) stand for bytes.
# shellcheck disable=SC2059 # the texts are printf formats on purpose
set -eu
cd "$(dirname "$0")"
out=corpus
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

byte() {
    printf "\\$(printf %03o "$1")"
}

seed() {
    printf -- "$2" >"$tmp/count"
    printf -- "$3" >"$tmp/f1"
    printf -- "$4" >"$tmp/f2"
    n=$(wc -c <"$tmp/count")
    m=$(wc -c <"$tmp/f1")
    { byte "$n"; byte $((m % 256)); byte $((m / 256)); cat "$tmp/count" "$tmp/f1" "$tmp/f2"; } \
        >"$out/$1"
}

five1='.996\r\n.007\r\n.982\r\n.449\r\n-.004'
five2='.981\r\n.015\r\n.963\r\n.524\r\n-.022'
t1='-.089\n.004\n-.090\n.090\n.801\n.809\n.901\n.591\n.919\n.164\n.077\n-.177\n-.061'
t2='.248\n.089\n-.011\n.121\n.324\n.214\n.243\n.291\n.198\n.757\n.651\n.703\n.619'

# The worked examples, and their echoes calculated again.
seed example-five 5 "$five1" "$five2"
seed example-thirteen 13 "$t1" "$t2"
seed example-five-echoed 5 "$five1\r\n\r\nData as read\r\n0.996\r\n0.007\r\n0.982\r\n0.449\r\n-0.004\r\n" "$five2"
seed example-thirteen-more-rows 14 "$t1" "$t2"
# The input checks.
seed count-one 1 '.5\n.5' '.5\n.5'
seed count-hundred 100 '.5\n.5' '.5\n.5'
seed count-fraction 2.9 '.1\n.2\n.3' '.3\n.2\n.1'
seed count-ninety-nine-point-nine 99.9 '.5' '.5'
seed count-negative -0.5 '.5' '.5'
seed count-words 'five' '.5' '.5'
seed count-huge 1e400 '.5' '.5'
seed count-empty '' '.5' '.5'
seed factors-empty 2 '' ''
seed factor2-empty 2 '.5\n.5' ''
# Rows: line ends of every kind, Tabs, blank rows, bad rows.
seed rows-cr 3 '.1\r.2\r.3' '.3\r.2\r.1'
seed rows-lf-crlf-mix 4 '.1\n.2\r\n.3\r.4' '.4\r\n.3\n.2\r.1'
seed rows-tab 4 '.1\t.2\n.3\t.4' '.4\t.3\t.2\t.1'
seed rows-unicode-separators 3 '.1\342\200\250.2\342\200\251.3' '.3\n.2\n.1'
seed rows-blank-line 3 '.1\n\n.3' '.3\n.2\n.1'
seed rows-trailing-line-end 3 '.1\n.2\n' '.3\n.2\n.1\n'
seed rows-cr-cr-lf 3 '.1\r\r\n.3' '.3\r\n\r.1'
seed rows-only-line-ends 2 '\r\n\r\n' '\n\n'
seed rows-only-blanks 2 '   ' '\302\240'
seed rows-bad-both 2 '1.2\n.5' '-1.5\n.5'
seed rows-short-factor1 5 '.1\n.2\n.3' '.1\n.2\n.3\n.4\n.5'
seed rows-exact-one 2 '1\n-1' '-1\n1'
seed rows-equal-columns 3 '.3\n.4\n.5' '.3\n.4\n.5'
seed rows-negated-columns 3 '.3\n.4\n.5' '-.3\n-.4\n-.5'
seed rows-orthogonal 2 '1\n0' '0\n1'
seed rows-zero-factor1 3 '0\n0\n0' '.1\n.2\n.3'
seed rows-zero-both 2 '0\n-0' '0\n0'
seed rows-zero-and-bad 2 '0\n0' '2\n.5'
seed rows-proportional 3 '.2\n.4\n.6' '.1\n.2\n.3'
seed rows-tie 2 '.5\n.5' '.5\n.49'
# Numbers: comma decimals, blanks, signs, exponents, words, huge and tiny magnitudes.
seed numbers-comma 3 ',5\n0,25\n-,75' '.5\n.25\n-.75'
seed numbers-blanks-signs 3 '  +.5  \n\302\240-.25\302\240\n\342\210\222.75' '.5\n-.25\n-.75'
seed numbers-exponents 3 '5e-1\n2.5E-1\n-7.5e-1x' '50e-2\n.025e+1\n-.075E1'
seed numbers-dangling-exponent 2 '.5e\n.5e+' '.5E-\n.5ee1'
seed numbers-words 3 'nan\ninf\n-infinity' 'NaN\nabc\n.5'
seed numbers-huge 2 '1e308\n1e999999999999999999' '-1e309\n.5'
seed numbers-tiny 3 '1e-320\n5e-324\n1e-400' '1e-160\n1e-80\n.5'
seed numbers-tiny-column 2 '1e-200\n2e-200' '.5\n.5'
seed numbers-tiny-columns 2 '1e-170\n2e-170' '3e-170\n4e-170'
seed numbers-band-edge 5 '0\n.55\n0\n0\n0' '.15\n.95\n.05\n.1\n.25'
seed numbers-many-digits 2 '0.99999999999999999999999999\n.000000000000000000000000000000001' '1.0000000000000000000001\n.5'
seed numbers-near-one 2 '.999999999999999\n.000000000000001' '.999999999999999\n0'
# Pastes that read other than meant: a missing-value code, an en dash, a trailing minus, a lone
# point, a heading line, two Tab-separated columns in one field.
seed paste-missing-values 4 'NA\n\342\200\223.8\n.5-\n.' '.5\n.4\n.3\n.2'
seed paste-heading 5 "Factor1\n$five1" "$five2"
seed paste-two-columns 4 '.996\t.981\n.007\t.015\n.982\t.963' "$five2"
# Bytes that are not text: invalid UTF-8, NUL, cut U+2212 and U+2028.
seed bytes-invalid-utf8 2 '\377\376.5\n\300\200' '.5\n\355\240\200'
seed bytes-nul 2 '.5\000.7\n\000' '\000\n.5'
seed bytes-cut-sequences 2 '\342\210.5\n\342\200' '\342\n\302.5'
seed bytes-nul-count '2\0005' '.5\n.5' '.5\n.5'

# The comparison's seeds, in tests/fuzz/corpus-compare: the byte length of the text of
# Solution A (two bytes, little endian), then the texts of A and B.
out=corpus-compare
mkdir -p "$out"
pair() {
    printf -- "$2" >"$tmp/a"
    printf -- "$3" >"$tmp/b"
    m=$(wc -c <"$tmp/a")
    { byte $((m % 256)); byte $((m / 256)); cat "$tmp/a" "$tmp/b"; } >"$out/$1"
}

tabA='\tMR1\tMR2\nV1\t.81\t.05\nV2\t.77\t-.02\nV3\t.10\t.69\nV4\t-.04\t.74\nV5\t.45\t.40\n'
tabB='\tPA1\tPA2\nV1\t.03\t.79\nV2\t-.01\t.80\nV3\t.72\t.12\nV4\t.70\t-.06\nV5\t.38\t.44\n'
# The layouts the reader takes: Tab, ';' with decimal commas, write.csv, R's print of a matrix
# (header one cell short) and of loadings, rows counted 1, 2, 3, bare loadings.
pair layout-tab "$tabA" "$tabB"
pair layout-tab-by-name "$tabA" '\tPA1\tPA2\nV3\t.72\t.12\nV1\t.03\t.79\nV5\t.38\t.44\nV2\t-.01\t.80\nV4\t.70\t-.06\n'
pair layout-semicolon ';F1;F2\nV1;0,81;0,05\nV2;0,77;-0,02\nV3;0,10;0,69\n' ';F1;F2\nV1;0,80;0,02\nV2;0,75;0,01\nV3;0,12;0,70\n'
pair layout-csv '"","MR1","MR2"\n"V1",0.81,0.05\n"V2",0.77,-0.02\n"V3",0.1,0.69\n' '"","MR2","MR1"\n"V1",0.04,0.8\n"V2",0.01,0.79\n"V3",0.7,0.11\n'
pair layout-r-matrix '     MR1   MR2\nV1  0.81  0.05\nV2  0.77 -0.02\nV3  0.10  0.69\n' '    MR1  MR2\n1  0.80 0.03\n2  0.75 0.01\n3  0.12 0.71\n'
pair layout-r-loadings '\nLoadings:\n   MR1    MR2   \nV1  0.810  0.050\nV2  0.770 -0.020\nV3  0.100  0.690\n\n                 MR1   MR2\nSS loadings    1.255 0.480\nProportion Var 0.418 0.160\nCumulative Var 0.418 0.578\n' '.80 .03\n.75 .01\n.12 .71\n'
pair layout-bare '.81 .05 .30\n.77 -.02 .10\n.10 .69 .05\n-.04 .74 .20\n' '.80\t.03\t.28\n.75\t.01\t.12\n.12\t.71\t.02\n-.05\t.70\t.25\n'
pair layout-crlf-blank-lines 'F1\tF2\r\n\r\n.81\t.05\r\n.77\t-.02\r\n\r\n.10\t.69\r\n' '.80\t.03\r.75\t.01\r.12\t.71\r'
pair sizes-five-against-four '.8 .1 .0 .1 .2\n.1 .7 .1 .0 .1\n.0 .1 .9 .1 .0\n.1 .0 .1 .8 .1\n.2 .1 .0 .1 .7\n.3 .3 .3 .3 .3\n' '.8 .1 .0 .1\n.1 .7 .1 .0\n.0 .1 .9 .1\n.1 .0 .1 .8\n.2 .1 .0 .1\n.3 .3 .3 .3\n'
# Figures at their edges: B with two equal columns, tiny and small loadings, an ill-conditioned
# pair.
pair edge-rank-deficient-b '.9 .1 .2\n.1 .8 .3\n.2 .3 .7\n' '.5 .5 .1\n0 0 .9\n.4 .4 .2\n'
pair edge-tiny-100 '1e-100 2e-100\n3e-100 -1e-100\n2e-100 4e-100\n-1e-100 1e-100\n' '2e-100 1e-100\n-1e-100 3e-100\n4e-100 2e-100\n1e-100 -1e-100\n'
pair edge-ill-conditioned '.5 .5000001\n.4 .4000001\n.3 .2999999\n' '.5 .5000001\n.4 .4000001\n.3 .2999999\n'
# Loadings near 1e-6, whose gradient is small wherever the oblique rotation stands.
pair edge-small '8e-7 1e-7\n7e-7 -2e-7\n1e-7 9e-7\n-1e-7 6e-7\n' '7e-7 3e-7\n8e-7 1e-7\n3e-7 8e-7\n1e-7 7e-7\n'
pair edge-tiny-200 '1e-200 2e-200\n3e-200 -1e-200\n2e-200 4e-200\n' '2e-200 1e-200\n-1e-200 3e-200\n4e-200 2e-200\n'
pair edge-rank-one-b '-.784 -.749 -.728\n.272 .113 0\n.03 -.089 .486\n' '0 0 0\n.663 .663 .219\n0 0 0\n'
pair edge-near-one '.5 .5000001\n.4 .4000001\n.3 .2999999\n' '.5 .5000001\n.4 .4000000\n.3 .2999999\n'
pair edge-reflected '.8 .1\n.7 .2\n.1 .9\n' '-.8 .1\n-.7 .2\n-.1 .9\n'
# Found by fuzzing: columns equal to the seventh decimal, whose identity coefficient after the
# oblique rotation rounded one unit past 1.
pair edge-identity-past-one '.5 .5000001\n.4 .4000001\n.3 .2999999\n' '.5 .50000011\n.4 .4000001\n.3 .2999999'
# Found by fuzzing: a cell of stray UTF-8 continuation bytes, which covers no character. (The
# fuzzer's other finds are kept in the corpus as it wrote them: found-wrapped-blocks-*,
# found-header-kept-as-text, found-spaced-dash-named-by-column.)
pair found-cell-of-no-width '.8 \256\230\n.7 .2\n' ''
# Printouts as each program lays them out, the table found inside and placed by its columns:
# R (psych, factanal, lavaan, a cutoff, wrapped, knitr), SPSS, jamovi, JASP, Stata, SAS,
# Mplus, a published table with dashes; and a 0/1 pattern whose commas may be decimal commas.
pair printout-r-psych 'Factor Analysis using method =  minres\nCall: fa(r = r, nfactors = 2)\nStandardized loadings (pattern matrix) based upon correlation matrix\n     MR1   MR2   h2   u2 com\nv1  0.81 -0.04 0.64 0.36 1.0\nv2  0.70  0.13 0.53 0.47 1.1\nv3 -0.02  0.69 0.47 0.53 1.0\nv4  0.05  0.72 0.54 0.46 1.0\n\n                       MR1  MR2\nSS loadings           1.16 1.02\nProportion Var        0.29 0.26\nCumulative Var        0.29 0.55\n\n With factor correlations of \n     MR1  MR2\nMR1 1.00 0.30\nMR2 0.30 1.00\n\nMean item complexity =  1\nTest of the hypothesis that 2 factors are sufficient.\n\nThe root mean square of the residuals (RMSR) is  0.04 \nThe df corrected root mean square of the residuals is  0.05 \n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-r-cutoff '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n' 'Rotated Component Matrix\341\265\203\n\tComponent\t\n\t1\t2\nv1\t.812\t\nv2\t.705\t.131\nv3\t\t.690\nv4\t.105\t.712\nExtraction Method: Principal Component Analysis. \n Rotation Method: Varimax with Kaiser Normalization.\341\265\203\na. Rotation converged in 3 iterations.\n'
pair printout-r-wrapped 'Loadings:\n   MR1    MR2   \nv1  0.812  0.101\nv2  0.705  0.131\nv3 -0.020  0.690\n   MR3   \nv1  0.050\nv2  0.320\nv3  0.410\n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-r-sorted '   item   MR1   MR2   h2   u2 com\nv2    2  0.81 -0.04 0.64 0.36 1.0\nv1    1  0.70  0.13 0.53 0.47 1.1\nv3    3 -0.02  0.69 0.47 0.53 1.0\n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-r-factanal '\nCall:\nfactanal(x = m, factors = 2)\n\nUniquenesses:\n   v1    v2    v3    v4 \n0.340 0.488 0.523 0.480 \n\nLoadings:\n   Factor1 Factor2\nv1 0.812          \nv2 0.705   0.131  \nv3         0.690  \nv4 0.105   0.712  \n\n               Factor1 Factor2\nSS loadings      1.187   1.011\nProportion Var   0.297   0.253\nCumulative Var   0.297   0.549\n\nTest of the hypothesis that 2 factors are sufficient.\nThe chi square statistic is 1.37 on 1 degree of freedom.\nThe p-value is 0.241 \n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-lavaan 'Standardized loadings: (* = significant at 1%% level)\n\n       f1      f2       unique.var   communalities\nv1  0.812*      .            0.340           0.660\nv2  0.705*     .*            0.488           0.512\nv3      .   0.690*           0.523           0.477\nv4      .   0.712*           0.480           0.520\n\n                           f1    f2 total\nSum of sq (obl) loadings 1.16  1.02  2.18\nProportion of total      0.53  0.47  1.00\n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-spss 'Rotated Component Matrix\341\265\203\n\tComponent\t\n\t1\t2\nv1\t.812\t\nv2\t.705\t.131\nv3\t\t.690\nv4\t.105\t.712\nExtraction Method: Principal Component Analysis. \n Rotation Method: Varimax with Kaiser Normalization.\341\265\203\na. Rotation converged in 3 iterations.\n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-jamovi 'Factor Loadings\n\tFactor\t\t\n\t1\t2\tUniqueness\nv1\t0.812\t\t0.340\nv2\t0.705\t0.131\t0.488\nv3\t\t0.690\t0.523\nv4\t0.105\t0.712\t0.480\nNote. \047Minimum residual\047 extraction method was used in combination with a \047oblimin\047 rotation\n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-jasp 'Factor Loadings\n\tFactor 1\tFactor 2\tUniqueness\nv1\t0.812\t\t0.340\nv2\t0.705\t0.131\t0.488\nv3\t\t0.690\t0.523\nv4\t0.105\t0.712\t0.480\nNote.  Applied rotation method is promax.\n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-stata 'Rotated factor loadings (pattern matrix) and unique variances\n\n    -------------------------------------------------\n        Variable |  Factor1   Factor2 |   Uniqueness \n    -------------+--------------------+--------------\n              v1 |   0.8120           |      0.3400  \n              v2 |   0.7050    0.1310 |      0.4880  \n              v3 |             0.6900 |      0.5230  \n              v4 |   0.1050    0.7120 |      0.4800  \n    -------------------------------------------------\n    (blanks represent abs(loading)<.1)\n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-sas '                     Rotated Factor Pattern\n\n                            Factor1         Factor2\n\n        v1                  0.81234 *       0.10123\n        v2                  0.70521 *       0.13102\n        v3                 -0.02011         0.69012 *\n        v4                  0.10511         0.71234 *\n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-mplus '           GEOMIN ROTATED LOADINGS (* significant at 5%% level)\n                  1             2\n              ________      ________\n V1             0.812*        0.022\n V2             0.705*        0.131\n V3            -0.020         0.690*\n V4             0.105         0.712*\n\n\n           GEOMIN FACTOR CORRELATIONS (* significant at 5%% level)\n                  1             2\n              ________      ________\n      1           1.000\n      2           0.301*        1.000\n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-published 'Table 3\nPattern loadings of the four items\n\nItem      Factor 1   Factor 2\nv1             .81          \342\200\224\nv2             .71        .13\nv3               \342\200\224        .69\nv4             .11        .72\n\nNote. N = 312. Loadings below .10 are shown as dashes.\n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair printout-knitr '## Loadings:\n##    MR1    MR2   \n## v1  0.812  0.101\n## v2  0.705       \n## v3 -0.020  0.690\n' '\nLoadings:\n   MR1    MR2   \nv1  0.812       \nv2  0.705       \nv3         0.690\nv4         0.721\n\n                 MR1   MR2\nSS loadings    1.157 0.973\nProportion Var 0.289 0.243\nCumulative Var 0.289 0.532\n'
pair refused-commas-either-way '1,0\n0,1\n1,0\n' '1;0\n0;1\n1;0\n'
# Refusals, each naming its row and column.
pair refused-ragged '.8 .1\n.7\n.1 .9\n' '.8 .1\n.7 .2\n.1 .9\n'
pair refused-empty-cell '.8\t.1\n.7\t\n.1\t.9\n' '.8 .1\n.7 .2\n.1 .9\n'
pair refused-not-a-number '.8 .1\n.7 NA\n.1 .9\n' '.8 .1\n.7 .2\n.1 .9\n'
pair refused-outside '.8 .1\n.7 .2\n.1 .9\n' '.8 .1\n1.7 .2\n.1 .9\n'
pair refused-zero-factor '.8 0\n.7 0\n.1 0\n' '.8 .1\n.7 .2\n.1 .9\n'
pair refused-one-variable '.8 .1\n' '.8 .1\n'
pair refused-sizes '.8 .1\n.7 .2\n.1 .9\n' '.8 .1\n.7 .2\n'
pair refused-names-twice '\tF1\nV1\t.8\nV1\t.7\n' '\tF1\nV1\t.8\nV2\t.7\n'
pair refused-names-differ '\tF1\nV1\t.8\nV2\t.7\n' '\tF1\nV1\t.8\nV3\t.7\n'
pair refused-header-width 'F1 F2 F3\n.8 .1\n.7 .2\n' '.8 .1\n.7 .2\n'
pair refused-empty '' '.8 .1\n.7 .2\n'
