# Reference Ginis of ScorecardCredit_test.cpp. Run from the repository root:
#   Rscript workbench/scorecard/testdata/scorecard_start.R
# All records train, the even-numbered records are the test set. The engine's 20 bins of
# DelinquentPayments over all records (binning_credit.R) are the values 0, 1, 2 and 3..6;
# each record scores its bin's share of Bad. Gini = 2 AUC - 1, AUC = W / (n1 n0) of
# wilcox.test (ties count one half).
# The demos as committed (the main job retrains demos/ in place): the pristine copy of a configured build.
demos <- Sys.getenv("KOR_DEMOS_DIR", "build-test/pristine/demos")
d <- read.csv(file.path(demos, "credit.csv"))
bin <- pmin(d$DelinquentPayments, 3)
score <- ave(d$Bad, bin)
gini <- function(s, y) {
  w <- suppressWarnings(wilcox.test(s[y == 1], s[y == 0], exact = FALSE))$statistic
  2 * w / (sum(y == 1) * sum(y == 0)) - 1
}
test <- seq_len(nrow(d)) %% 2 == 0
cat("train:", sprintf("%.17g", gini(score, d$Bad)), "\n")
cat("test:", sprintf("%.17g", gini(score[test], d$Bad[test])), "\n")
cat("bins:", sprintf("%.17g", tapply(d$Bad, bin, mean)), "\n")
cat("positives:", sum(d$Bad), "of", nrow(d), "\n")
