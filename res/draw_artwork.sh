#!/bin/sh
# Draws the program's artwork: every icon in res/icons/ and the splash bitmap res/SPL.bmp.
#
# Each icon picture is drawn with ImageMagick primitives on a 32-unit grid at eight times the target
# size, boxed down to that size, given a hard-edged mask (alpha at least one half is opaque), cut down
# to the colours its depth allows and packed into a .ico by make_ico.py. The splash is drawn at its
# final size and written as an uncompressed 24-bit BMP that the resource compiler takes as is.
# Needs ImageMagick 6 (`apt-get install -y imagemagick`), the DejaVu fonts and python3.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${CONVERT:-}" ]; then
    if [ -x /usr/bin/convert ]; then CONVERT=/usr/bin/convert; else CONVERT=convert; fi
fi
fonts=/usr/share/fonts/truetype/dejavu
for font in DejaVuSerif-Bold.ttf DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    [ -f "$fonts/$font" ] || { echo "missing $fonts/$font (apt-get install -y fonts-dejavu-core)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$here/icons"

# picture SIZE COLOURS MVG OUT.pam: one icon picture of SIZE x SIZE pixels, at most COLOURS colours
# counting the black that transparent pixels use.
picture() {
    big=$(($1 * 8))
    "$CONVERT" -size "${big}x${big}" xc:none -draw "scale $(($1 / 4)),$(($1 / 4)) $3" -scale 12.5% \
        -channel A -threshold 50% +channel -background black -alpha background "$work/p.png"
    "$CONVERT" "$work/p.png" -alpha off +dither -colors $(($2 - 1)) \
        \( "$work/p.png" -alpha extract \) -alpha off -compose CopyOpacity -composite \
        -depth 8 -type TrueColorAlpha "PAM:$4"
}

# icon NAME BITS SIZE:MVG...: res/icons/NAME.ico with one entry of BITS bits per pixel per picture.
icon() {
    name=$1 bits=$2
    shift 2
    entries=
    for entry in "$@"; do
        size=${entry%%:*}
        picture "$size" $((1 << bits)) "${entry#*:}" "$work/$name.$size.pam"
        entries="$entries $bits:$work/$name.$size.pam"
    done
    # shellcheck disable=SC2086 # the entry list splits on spaces by design
    python3 "$here/make_ico.py" "$here/icons/$name.ico" $entries
}

# ---- AAA: the program's own icon, a record with a pair of beamed notes --------------------------
record() { # centre x, centre y, radius; label colour
    echo "fill #15151b stroke #000000 stroke-width 0.8 circle $1,$2 $(($1 + $3)),$2
          fill none stroke #34343f stroke-width 0.7 circle $1,$2 $(($1 + $3 - 3)),$2
          circle $1,$2 $(($1 + $3 - 5)),$2
          stroke #9a9aae stroke-width 1.3 stroke-linecap round
          path 'M $(($1 - $3 + 3)),$2 A $(($3 - 3)),$(($3 - 3)) 0 0 1 $2,$(($2 - $3 + 3))'
          stroke none fill $4 circle $1,$2 $(($1 + 4)),$2
          fill #f2c14e circle $1,$2 $(($1 + 1)),$2
          fill #000000 circle $1,$2 $1.5,$2"
}
notes="stroke #2a1800 stroke-width 2.2 stroke-linejoin round fill #2a1800
       polygon 21.6,12 30.4,9.8 30.4,13.2 21.6,15.4
       line 22.5,13 22.5,26 line 29.5,11 29.5,24
       push graphic-context translate 20,27 rotate -22 ellipse 0,0 3,2.2 0,360 pop graphic-context
       push graphic-context translate 27,25 rotate -22 ellipse 0,0 3,2.2 0,360 pop graphic-context
       stroke none fill #f7c52b
       polygon 21.6,12 30.4,9.8 30.4,13.2 21.6,15.4
       rectangle 21.8,13 23.1,26 rectangle 28.8,11 30.1,24
       push graphic-context translate 20,27 rotate -22 ellipse 0,0 2.8,2 0,360 pop graphic-context
       push graphic-context translate 27,25 rotate -22 ellipse 0,0 2.8,2 0,360 pop graphic-context"
aaa_big="$(record 14 14 13 '#c62a36') $notes"
aaa_small="$(record 16 16 15 '#c62a36')"
icon AAA 8 "48:$aaa_big" "32:$aaa_big" "16:$aaa_small"

# ---- GRA: the main window's gramophone ---------------------------------------------------------
icon GRA 8 "32:
    stroke #3b2108 stroke-width 1 fill #8b5a2b rectangle 4,23 28,30
    stroke none fill #b07a3f rectangle 5,24 27,25.5
    fill #5e3a16 rectangle 5,28 27,29.2
    stroke #000000 stroke-width 0.8 fill #1a1a22 ellipse 15,22.5 10,2.6 0,360
    stroke none fill #c62a36 ellipse 15,22.5 2.6,0.8 0,360
    stroke #3a3a44 stroke-width 2 line 23,22.5 23,18
    stroke #6e4a08 stroke-width 0.9 fill #d9a521
    path 'M 14.6,1.2 Q 16.5,11 23.8,18.4 L 22.2,19.8 Q 12,15.6 3.4,14.2 Z'
    push graphic-context translate 9,7.7 rotate -50
      stroke #6e4a08 stroke-width 1 fill #f2cf6a ellipse 0,0 8.6,3.6 0,360
      stroke none fill #5a3506 ellipse 0.4,0.5 6.4,2.2 0,360
    pop graphic-context
    stroke #fbe7a6 stroke-width 0.9 stroke-linecap round fill none
    path 'M 15.8,6 Q 17.2,12 21.5,16.6'"

# ---- MIC: the microphone on the main form ------------------------------------------------------
icon MIC 8 "32:
    stroke #23262e stroke-width 2.2 fill none stroke-linecap round
    path 'M 7.5,11 Q 7.5,21 16,21 Q 24.5,21 24.5,11'
    line 16,21 16,27
    stroke #23262e stroke-width 0.9 fill #3a3e4a ellipse 16,28.4 8.5,2.2 0,360
    stroke none fill #6b7080 ellipse 16,27.9 6,1 0,360
    stroke #23262e stroke-width 1 fill #c6cbd6 roundrectangle 10,1.5 22,19 6,6
    stroke none fill #eef1f7 roundrectangle 11.5,3 13.6,16.5 1,1
    stroke #6c7384 stroke-width 0.8
    line 14.5,5 20.5,5 line 14,7.5 21,7.5 line 14,10 21,10 line 14,12.5 21,12.5 line 14.5,15 20.5,15
    stroke #23262e stroke-width 1 fill #d4a72c rectangle 9.6,17 22.4,19.2"

# ---- Button icons: normal (muted) and hot (bright) pairs, 16 colours -----------------------------
# sparkle OUTLINE FILL SHINE: the Assign button's sparkle over a barcode label
sparkle() {
    echo "stroke #2e3440 stroke-width 1.1 fill $4 rectangle 1.5,11.5 21,30
          stroke none fill $5
          rectangle 4,14 6,27.5 rectangle 8,14 9,27.5 rectangle 11,14 13,27.5
          rectangle 15,14 16,27.5 rectangle 18,14 19,27.5
          stroke $1 stroke-width 1.4 stroke-linejoin round fill $2
          polygon 23.5,0.8 26.8,5.7 31.4,9 26.8,12.3 23.5,17.2 20.2,12.3 15.6,9 20.2,5.7
          stroke none fill $3 polygon 23.5,4.5 24.9,7.6 28,9 24.9,10.4 23.5,13.5 22.1,10.4 19,9 22.1,7.6"
}
icon GND 4 "32:$(sparkle '#55492a' '#b39d5e' '#dfd3a8' '#e6e6df' '#4a5466')"
icon GNE 4 "32:$(sparkle '#8a4b00' '#ffc81e' '#fff6b0' '#ffffff' '#10244f')"

# stroked OUTLINE FILL SHINE PRIMITIVES: a bold round-ended shape drawn three times, outline first
stroked() {
    echo "fill none stroke-linecap round stroke-linejoin round
          stroke $1 stroke-width 8.5 $4
          stroke $2 stroke-width 5.5 $4
          stroke $3 stroke-width 1.6 $5"
}
tick="polyline 5.5,16.5 12.5,23.5 26.5,7.5"
tick_shine="polyline 6.5,15.5 12.5,21.5"
icon CHD 4 "32:$(stroked '#2c3f2c' '#6f946b' '#a9c6a4' "$tick" "$tick_shine")"
icon CHE 4 "32:$(stroked '#0b4d12' '#22b83a' '#9cf0a4' "$tick" "$tick_shine")"
cross="line 7.5,7.5 24.5,24.5 line 24.5,7.5 7.5,24.5"
cross_shine="line 8.5,7.5 13,12 line 23.5,7.5 19,12"
icon XDI 4 "32:$(stroked '#4a2424' '#a86460' '#d6a4a0' "$cross" "$cross_shine")"
icon XEN 4 "32:$(stroked '#6a0a0a' '#e0262a' '#ffb0a8' "$cross" "$cross_shine")"

# arrow OUTLINE FILL SHINE WIDTH: a bold arrow pointing left; mirrored for right (x -> 32 - x)
arrow() {
    echo "stroke $1 stroke-width $4 stroke-linejoin round fill $2
          polygon 2.5,16 15,3.5 15,10.5 29.5,10.5 29.5,21.5 15,21.5 15,28.5
          stroke $3 stroke-width 1.8 stroke-linecap round fill none
          polyline 5.2,16 13.2,8 line 16.5,12.6 27.5,12.6"
}
mirror="translate 32,0 scale -1,1"
for pair in "LFD '#2c3650' '#6c80a8' '#b2c0dc'" "LFT '#0a2a6e' '#2f86ff' '#b8dcff'"; do
    eval "set -- $pair"
    icon "$1" 4 "32:$(arrow "$2" "$3" "$4" 1.6)" "16:$(arrow "$2" "$3" "$4" 2.6)"
done
for pair in "RGD '#2c3650' '#6c80a8' '#b2c0dc'" "RGT '#0a2a6e' '#2f86ff' '#b8dcff'"; do
    eval "set -- $pair"
    icon "$1" 4 "32:$mirror $(arrow "$2" "$3" "$4" 1.6)" "16:$mirror $(arrow "$2" "$3" "$4" 2.6)"
done

# ---- FLOPIC: the backup window's floppy disk ---------------------------------------------------
icon FLOPIC 4 "32:
    stroke #0e1733 stroke-width 1 stroke-linejoin round fill #2b4ea6
    polygon 2.5,2.5 26,2.5 29.5,6 29.5,29.5 2.5,29.5
    stroke none fill #4a70c8 rectangle 3.5,3.5 6,28.5
    stroke #0e1733 stroke-width 0.8 fill #c3c9d6 rectangle 8.5,2.5 23,12.5
    stroke none fill #e8ecf4 rectangle 9.5,3.5 11,11.5
    fill #29313f rectangle 17.5,4.5 20.5,10.5
    stroke #0e1733 stroke-width 0.8 fill #f6f4ec rectangle 6.5,16.5 25.5,29.5
    stroke #d23a3a stroke-width 1.2 line 8.5,19.5 23.5,19.5
    stroke #7b8bb3 stroke-width 1.2 line 8.5,23 23.5,23 line 8.5,26.3 23.5,26.3
    stroke none fill #0e1733 rectangle 3.8,25.5 5.3,27.5"

# ---- SPL: the 400 x 300 splash -------------------------------------------------------------------
# A navy title band with the name and subtitle over faint staff lines, a cream field below (kept
# plain on the left, where the program prints its version), a record with a tone arm at the right,
# a staff with notes and a waveform along the foot.
cx=338 cy=208 radius=96
wave=
x=14
while [ "$x" -le 232 ]; do
    # bar half-height: a swelling envelope times a ripple, in whole pixels (awk for the sines)
    h=$(awk -v x="$x" 'BEGIN { e = 0.35 + 0.65 * sin(3.14159 * (x - 14) / 218);
                               r = sin(x / 7.0) * cos(x / 19.0); if (r < 0) r = -r;
                               printf "%d", 2 + 14 * e * (0.35 + 0.65 * r) }')
    wave="$wave rectangle $x,$((277 - h)) $((x + 2)),$((277 + h))"
    x=$((x + 5))
done
staff=
for y in 192 200 208 216 224; do staff="$staff line 18,$y 228,$y"; done
band_staff=
for y in 12 20 28 36 44; do band_staff="$band_staff line 0,$y 399,$y"; done
note() { # head x, head y, stem up (1) or down (0)
    if [ "$3" = 1 ]; then stem="rectangle $(($1 + 4)),$(($2 - 27)) $(($1 + 5)),$(($2 - 1))"
    else stem="rectangle $(($1 - 5)),$(($2 + 1)) $(($1 - 4)),$(($2 + 27))"; fi
    echo "push graphic-context translate $1,$2 rotate -22 ellipse 0,0 5.6,3.9 0,360 pop graphic-context $stem"
}
notes_on_staff="$(note 62 212 1) $(note 88 204 1) $(note 118 196 0) $(note 160 208 1) $(note 186 200 1)
    polygon 67,185 93,177 93,182 67,190 polygon 165,181 191,173 191,178 165,186
    rectangle 226,192 228,224 rectangle 221,192 222,224"
grooves=
r=48
while [ "$r" -le $((radius - 4)) ]; do grooves="$grooves circle $cx,$cy $((cx + r)),$cy"; r=$((r + 5)); done
"$CONVERT" -size 400x300 gradient:'#fbf7ec-#efe6d2' \
    -fill '#15204a' -draw "rectangle 0,0 399,112" \
    -fill '#1e2c63' -draw "rectangle 0,84 399,112" \
    -fill none -stroke '#27366f' -strokewidth 1 -draw "$band_staff" \
    -stroke none -fill '#d9a521' -draw "rectangle 0,113 399,115" \
    -fill '#8a7a5a' -stroke '#8a7a5a' -strokewidth 1 -draw "$staff" -stroke none \
    -fill '#2b2f3e' -draw "$notes_on_staff" \
    -fill '#3a6fb0' -draw "$wave" \
    -fill '#15151b' -draw "circle $cx,$cy $((cx + radius)),$cy" \
    -fill none -stroke '#2c2c36' -strokewidth 1 -draw "$grooves" \
    -stroke '#6a6a80' -strokewidth 3 -draw "path 'M 261,187 A 80,80 0 0 1 304,136'" \
    -stroke '#4a4a60' -strokewidth 2 -draw "path 'M 352,287 A 80,80 0 0 0 399,259'" \
    -stroke none -fill '#c62a36' -draw "circle $cx,$cy $((cx + 40)),$cy" \
    -fill '#a81f2b' -draw "circle $cx,$cy $((cx + 33)),$cy" \
    -fill '#f2c14e' -font "$fonts/DejaVuSerif-Bold.ttf" -pointsize 28 -gravity NorthWest \
    -annotate +$((cx - 10))+$((cy - 37)) 'V' \
    -fill '#fbe7a6' -draw "circle $cx,$cy $((cx + 5)),$cy" -fill '#000000' -draw "circle $cx,$cy $((cx + 2)),$cy" \
    -stroke '#5c6070' -strokewidth 5 -draw "line 390,124 389,180" \
    -strokewidth 8 -draw "line 389,178 383,190" \
    -stroke '#23262e' -strokewidth 1 -fill '#c6cbd6' -draw "circle 390,124 400,124" \
    -stroke none -fill '#000000' -font "$fonts/DejaVuSerif-Bold.ttf" -pointsize 58 -annotate +30+8 'Vorlan' \
    -fill '#f2c14e' -annotate +28+6 'Vorlan' \
    -fill '#e8e2d0' -font "$fonts/DejaVuSans.ttf" -pointsize 17 -annotate +32+88 'Song Catalogue & ISRC Codes' \
    -alpha off -type TrueColor "BMP3:$here/SPL.bmp"
echo "artwork written to $here/icons and $here/SPL.bmp"
