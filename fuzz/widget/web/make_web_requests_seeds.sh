#!/usr/bin/env bash
# Writes the seed inputs of fuzz_web_requests: the question byte (0 alert,
# 1 confirm, 2 prompt, 3 bad certificate, 4 authentication, 5 focus report,
# 6 select list, 7 navigation warning, 8 plug-ins, 9 permission, 10 an
# alert with the debug marker before the first text, which names the
# question to simulate), the handler byte (even shows, odd refuses; the
# upper bits are a code or a decision; for 10, bit 1 asks a real plug-in
# question first), the split byte, then the texts.
#   fuzz/widget/web/make_web_requests_seeds.sh
set -eu
out="$(dirname "$0")/../../corpus/fuzz_web_requests"
mkdir -p "$out"
seed() { printf "$2" > "$out/$1"; printf '%s' "$3" >> "$out/$1"; }
seed alert '\000\000\005' 'hello'
seed alert_refused '\000\001\005' 'hello'
seed confirm '\001\002\004' 'sure'
seed prompt '\002\000\005' 'name?bob'
seed bad_certificate '\003\020\006' 'issuersubjectnotbeforeafter'
seed bad_certificate_refused '\003\021\006' 'issuersubjectnotbeforeafter'
seed authentication '\004\000\022' 'http://a.invalid/realmuserpassword'
seed focus_fit '\005\002\001' 'ab'
seed focus_info '\005\004\021' 'http://a.invalid/http://b.invalid/'
seed select '\006\000\000' 'one'
printf '\006\000\000one\000two\000three\000' > "$out/select_three"
seed warning '\007\022\000' ''
seed plugins '\010\002\000' ''
seed permission '\011\001\000' ''
# Marked alerts: the marker and each name of the test path, shown and
# refused; a plain marker and one in the middle of an ordinary alert.
# marked NAME HANDLER-BYTE TEXT: question 10 with the split at the text's end.
marked() { seed "$1" "\\012$2\\$(printf '%03o' "${#3}")" "$3"; }
marked marked_bad_certificate '\000' 'requestBadCertificate'
marked marked_bad_certificate_refused '\001' 'requestBadCertificate'
marked marked_authentication '\000' 'requestBasicAuthentication'
marked marked_plugin '\000' 'requestConfirmPlugin'
marked marked_plugin_after_real_one '\002' 'requestConfirmPlugin'
marked marked_plugin_refused '\003' 'requestConfirmPlugin'
marked marked_dialog_ok_cancel '\000' 'DialogOpen_Type_OK_CANCEL'
marked marked_dialog_yes_no '\000' 'DialogOpenType_YES_NO'
marked marked_navigation_warning '\000' 'requestNavigationWarning'
marked marked_navigation_warning_refused '\001' 'requestNavigationWarning'
marked marked_unknown '\000' 'somethingElse'
marked marked_alone '\000' ''
seed alert_with_marker_inside '\000\000\052' 'x__zq_hollow_tacit__xrequestBadCertificate'
