# Chart tables of the scorecard results page: each set's members in record order, sorted by
# R's order() (ties keep record order), and Gini = 2 AUC - 1 with AUC = W / (n1 n0) from
# wilcox.test. Rscript workbench/scorecard/testdata/scorecard_charts.R
score <- c(0.30, 0.10, 0.55, 0.30, 0.80, 0.10, 0.45, 0.30, 0.95, 0.20, 0.55, 0.65)
finalProb <- c(0.28, 0.12, 0.50, 0.33, 0.77, 0.09, 0.41, 0.31, 0.90, 0.22, 0.52, 0.40)
y <- c(0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1)
train <- c(1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0) == 1
test <- c(0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1) == 1
for (kind in c("score", "finalProb")) {
  s <- get(kind)
  for (set in c("train", "test")) {
    m <- get(set)
    x <- s[m]; t <- y[m]
    o <- order(x)
    w <- suppressWarnings(wilcox.test(x[t == 1], x[t == 0], exact = FALSE)$statistic)
    gini <- 2 * w / (sum(t == 1) * sum(t == 0)) - 1
    cat(kind, set, "\n  scores ", paste(format(x[o], nsmall = 2), collapse = ", "),
        "\n  targets", paste(t[o], collapse = ", "), "\n  order  ", paste(which(m)[o], collapse = ", "),
        "\n  gini   ", sprintf("%.17g", gini), "\n")
  }
}
