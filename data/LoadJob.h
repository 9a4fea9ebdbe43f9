#pragma once
// The training half of a data load. The data half (count, numbering, sizing, the read,
// the work matrix) calls these steps where the network, the training sets and the
// classifier settings need their share; training implements them and start-up installs
// them. Without a job the data half loads the records alone.
class LoadJob {
 public:
  virtual ~LoadJob() = default;
  // After the count (PatternCount is known, -1 when it failed).
  virtual void patternsCounted() = 0;
  // Inside SetColumnNumbering, before the pattern set's numbering changes: the neuron
  // numbers and the training range. Throws std::overflow_error when the neuron numbers
  // leave the 16-bit range.
  virtual void numberNeurons() = 0;
  // Once the numbering is settled, before the arrays are sized.
  virtual void beforeSizing() = 0;
  // Inside dimensionPatternArrays' try: sizes the network and evaluation arrays (a
  // resize that cannot be done throws as the pattern set's own do).
  virtual void sizeArrays() = 0;
  // Inside the reader's try, once the records are read and counted: the classifier
  // check, a resumed model's exclusions and the classifier menus.
  virtual void recordsRead() = 0;
  // Once the work matrix is made: fresh weights and the train/test split. false when the
  // split refused the data: the load then ends there.
  virtual bool dataConverted() = 0;
  // What the split said of the last load: recoding the output is offered, or training
  // cannot go ahead.
  virtual bool offerRecoding() const = 0;
  virtual bool trainingBlocked() const = 0;
};

// The installed job, or nullptr.
LoadJob* loadJob();
// Installs job (nullptr for none); returns the previous one.
LoadJob* installLoadJob(LoadJob* job);
