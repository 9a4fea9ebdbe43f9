# Reference figures of ScorecardEnd_test.cpp's correlation table. Run from the repository root:
#   Rscript workbench/scorecard/testdata/scorecard_correlations.R
# Records 1..10 are in the training (1..8) or the test set (9, 10); 11 and 12 are in
# neither and never enter a correlation.
x  <- 1:10
xy <- c(2, 1, 4, 3, 6, 5, 8, 7, 10, 9)
ab <- c(3, 1, 4, 1, 5, 9, 2, 6, 5, 3)
r2 <- c(xy_x = cor(xy, x)^2, xy_ab = cor(xy, ab)^2, x_ab = cor(x, ab)^2)
for (n in names(r2)) cat(n, sprintf("%.17g", r2[[n]]), sprintf("%.3f", r2[[n]]), "\n")
cat("order:", names(r2)[order(r2)], "\n")
# Without a test set only the training records 1..8 count.
t <- 1:8
r2t <- c(xy_x = cor(xy[t], x[t])^2, xy_ab = cor(xy[t], ab[t])^2, x_ab = cor(x[t], ab[t])^2)
for (n in names(r2t)) cat("train", n, sprintf("%.17g", r2t[[n]]), sprintf("%.3f", r2t[[n]]), "\n")
cat("train order:", names(r2t)[order(r2t)], "\n")
